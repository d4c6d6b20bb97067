#include "backup/restore.h"

#include "backup/backup_writer.h"
#include "backup/folder_replacement.h"
#include "backup/restore_journal.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

const QString Restore::PRE_RESTORE_SUFFIX = QStringLiteral("-恢复前");

namespace {

// The files the data folder holds once the restore is done: the backup's,
// and the current version of each file kept.
std::vector<DataFile> target_of(const std::vector<DataFile>& backup, const std::vector<DataFile>& current,
                                const QStringList& kept)
{
    std::vector<DataFile> target;
    for (const DataFile& file : backup) {
        if (!kept.contains(file.name))
            target.push_back(file);
    }
    for (const DataFile& file : current) {
        if (kept.contains(file.name))
            target.push_back(file);
    }
    return target;
}

RestoreJournal journal_of(const std::vector<DataFile>& target, const std::vector<DataFile>& current,
                          const QStringList& kept, const QString& backup_folder, const QString& saved)
{
    RestoreJournal journal;
    journal.backup = QFileInfo(backup_folder).absoluteFilePath();
    journal.pre_restore = QFileInfo(saved).absoluteFilePath();
    for (const DataFile& file : current)
        journal.before.push_back(BackupManifest::entry_for(file));
    for (const DataFile& file : target)
        journal.after.push_back({BackupManifest::entry_for(file), !kept.contains(file.name)});
    return journal;
}

} // namespace

QString Restore::pre_restore_parent(const QString& data_dir)
{
    return QFileInfo(QDir(data_dir).absolutePath()).absolutePath();
}

QString Restore::run(const std::vector<DataFile>& backup, const QString& backup_folder, const QString& data_dir,
                     const QStringList& kept, const QString& suffix)
{
    std::vector<DataFile> current;
    QString saved;
    try {
        current = DataFiles::read_all(data_dir);
        saved = BackupWriter::write(current, pre_restore_parent(data_dir), suffix);
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("没有恢复任何数据：恢复之前无法先备份现在的数据。\n") + error.description());
    }
    const std::vector<DataFile> target = target_of(backup, current, kept);
    try {
        journal_of(target, current, kept, backup_folder, saved).write(data_dir);
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("没有恢复任何数据：无法在数据文件夹旁边写下恢复进度记录。\n%1\n"
                                        "现在的数据另外备份在 “%2” 中。")
                             .arg(error.description(), shown_path(saved)));
    }

    FolderReplacement replacement(data_dir);
    try {
        replacement.apply(target, current);
    } catch (const StoreError& error) {
        const bool all_back = replacement.undo();
        // With every file back the journal has nothing left to finish; with
        // some not, the next start brings the folder to one whole state.
        const QString outcome = all_back && RestoreJournal::remove(data_dir)
            ? QStringLiteral("现在的数据已经原样放回。")
            : QStringLiteral("有些文件没能放回原样，下次启动 Kelvaro 时会再把数据整理成完整的一份。");
        throw StoreError(QStringLiteral("恢复没有完成：%1\n%2\n恢复前的全部数据都保存在备份 “%3” 中，可以用“恢复备份…”找回。")
                             .arg(error.description(), outcome, shown_path(saved)));
    }
    // A journal that stays behind finds the folder complete at the next
    // start, which then says only that the restore was done.
    RestoreJournal::remove(data_dir);
    return saved;
}
