#include "backup/restore.h"

#include "backup/backup_writer.h"
#include "backup/folder_identity.h"
#include "backup/folder_replacement.h"
#include "backup/restore_journal.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

const QString Restore::PRE_RESTORE_SUFFIX = QStringLiteral("-恢复前");
const QString Restore::PRE_IMPORT_SUFFIX = QStringLiteral("-导入前");
const QString Restore::STAGING_SUFFIX = QStringLiteral("-导入暂存");

bool Restore::is_import(const QString& pre_restore)
{
    return QFileInfo(pre_restore).fileName().endsWith(PRE_IMPORT_SUFFIX);
}

void Restore::remove_staging(const QString& staging)
{
    if (!staging.isEmpty() && QFileInfo(staging).fileName().endsWith(STAGING_SUFFIX))
        QDir(staging).removeRecursively();
}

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
                          const QStringList& kept, const QString& backup_folder, const QString& saved,
                          const QString& data_dir)
{
    RestoreJournal journal;
    journal.folder = FolderIdentity::of(data_dir);
    journal.backup = QFileInfo(backup_folder).absoluteFilePath();
    journal.pre_restore = QFileInfo(saved).absoluteFilePath();
    for (const DataFile& file : current)
        journal.before.push_back(FileEntry::of(file.name, file.bytes));
    for (const DataFile& file : target)
        journal.after.push_back({FileEntry::of(file.name, file.bytes), !kept.contains(file.name)});
    return journal;
}

} // namespace

QString Restore::pre_restore_parent(const QString& data_dir)
{
    return QFileInfo(QDir(data_dir).absolutePath()).absolutePath();
}

Restore::Done Restore::run(const std::vector<DataFile>& backup, const QString& backup_folder, const QString& data_dir,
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
        const RestoreJournal journal = journal_of(target, current, kept, backup_folder, saved, data_dir);
        if (!journal.folder)
            throw StoreError(QStringLiteral("无法确定数据文件夹 “%1” 在磁盘上是哪一个").arg(shown_path(data_dir)));
        journal.write(data_dir);
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("没有恢复任何数据：无法在数据文件夹中写下恢复进度记录。\n%1\n"
                                        "现在的数据另外备份在 “%2” 中。")
                             .arg(error.description(), shown_path(saved)));
    }

    FolderReplacement replacement(data_dir);
    const QString journal = RestoreJournal::path_for(data_dir);
    try {
        replacement.apply(target, current);
    } catch (const StoreError& error) {
        const bool all_back = replacement.undo();
        // With every file back the journal has nothing left to finish; with
        // some not, the next start brings the folder to one whole state.
        QString outcome = QStringLiteral("有些文件没能放回原样，下次启动 Kelvaro 时会再把数据整理成完整的一份。");
        if (all_back) {
            const QString left = RestoreJournal::retire(journal, data_dir);
            outcome = QStringLiteral("现在的数据已经原样放回。") + (left.isEmpty() ? QString() : QLatin1Char('\n') + left);
        }
        throw StoreError(QStringLiteral("恢复没有完成：%1\n%2\n恢复前的全部数据都保存在备份 “%3” 中，可以用“恢复备份…”找回。")
                             .arg(error.description(), outcome, shown_path(saved)));
    }
    // The last removal reaches the disk before the journal goes: a power cut
    // must not bring back a file while the journal that explains it is gone.
    replacement.sync();
    return {saved, RestoreJournal::retire(journal, data_dir)};
}
