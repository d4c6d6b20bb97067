#pragma once

#include "backup/data_files.h"

#include <QString>
#include <QStringList>

#include <vector>

// Makes the data folder hold exactly the files of a checked backup. The data
// there now is first backed up beside the data folder ("…-恢复前"), and a
// journal naming both backups is written into the data folder; then each file
// is replaced atomically and data files the backup lacks are removed. When a
// step fails, every file already changed is put back as it was. When the
// program dies part-way, the journal lets the next start finish the restore
// or put everything back (RestoreRecovery). The restore is done only once the
// journal is gone.
class Restore {
public:
    static const QString PRE_RESTORE_SUFFIX; // "-恢复前"
    // An import goes through the same path: its new data staged in a backup
    // folder of its own beside the data folder, the data before it backed up.
    static const QString PRE_IMPORT_SUFFIX; // "-导入前"
    static const QString STAGING_SUFFIX;    // "-导入暂存"
    // Whether a pre-restore backup's path is an import's.
    static bool is_import(const QString& pre_restore);
    // Removes an import's staging folder (only one named so).
    static void remove_staging(const QString& staging);

    struct Done {
        // The pre-restore backup.
        QString pre_restore;
        // Empty when the journal is gone. Else the data is the backup's, but
        // the journal could not be removed, and this says what became of it.
        QString journal_left;
    };

    // Where the pre-restore backup goes: the folder that holds the data folder.
    static QString pre_restore_parent(const QString& data_dir);

    // `backup` holds the files to restore, read from `backup_folder`; the data
    // files named in `kept` (damaged in the backup) stay as they are now.
    // `suffix` ends the pre-restore backup's name ("-恢复前", "-导入前").
    // A StoreError when it fails: saying what failed, whether the data is as
    // it was, and where the pre-restore backup is.
    static Done run(const std::vector<DataFile>& backup, const QString& backup_folder, const QString& data_dir,
                    const QStringList& kept = QStringList(), const QString& suffix = PRE_RESTORE_SUFFIX);
};
