#pragma once

#include "backup/backup_manifest.h"

#include <QString>

#include <vector>

// What a restore writes beside the data folder before it replaces the first
// file, and removes once the last one is in place: the checked backup, the
// pre-restore backup, and the size and SHA-256 of every data file before and
// after. A journal found at start means a restore was cut off; it holds what
// is needed to prove either state complete and to bring the folder there.
// It lies beside the data folder, not in it, because the data folder is what
// is being replaced and holds only data.
class RestoreJournal {
public:
    // One data file of the state after the restore, and whether its bytes
    // come from the backup or, kept as it was, from the pre-restore backup.
    struct After {
        BackupManifest::Entry file;
        bool from_backup = true;
    };

    QString backup;
    QString pre_restore;
    std::vector<BackupManifest::Entry> before;
    std::vector<After> after;

    // "<data folder>-恢复进行中.json" in the folder that holds the data folder.
    static QString path_for(const QString& data_dir);

    void write(const QString& data_dir) const;
    // The journal at `path`; a StoreError naming it when it does not read as one.
    static RestoreJournal read(const QString& path);
    // Whether removing the journal of `data_dir` succeeded (or there was none).
    static bool remove(const QString& data_dir);
};
