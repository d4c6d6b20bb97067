#include "file_menu/data_folder_actions.h"

#include "backup/backup_check.h"
#include "backup/backup_folders.h"
#include "backup/backup_manifest.h"
#include "backup/backup_writer.h"
#include "backup/data_damage.h"
#include "backup/data_summary.h"
#include "backup/folder_identity.h"
#include "backup/restore.h"
#include "backup/restore_recovery.h"
#include "file_menu/backup_picker.h"
#include "file_menu/busy_cursor.h"
#include "file_menu/folder_choice.h"
#include "file_menu/remembered_folders.h"
#include "store/data_dir.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "ui/plain_message_box.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Where the restore dialog starts next time: beside a backup that was chosen,
// where the other backups are, or the folder itself.
QString restore_start_after(const QString& chosen)
{
    const QFileInfo folder(chosen);
    return folder.fileName().startsWith(QStringLiteral("Kelvaro备份-")) ? folder.absolutePath() : chosen;
}

// Why each damaged file of `files` (read from `folder`) is damaged, one line
// a file; empty when none is.
QString damage_lines(const std::vector<DataFile>& files, const QString& folder)
{
    QString lines;
    for (const DataFile& file : files) {
        const QString damage = DataDamage::of(file, QDir(folder).filePath(file.name));
        if (!damage.isEmpty())
            lines += QStringLiteral("  ") + damage + QLatin1Char('\n');
    }
    return lines;
}

QString backup_lines(const CheckedBackup& backup, const QString& folder)
{
    try {
        return DataSummary::lines(DataSummary::of(backup.files, folder));
    } catch (const StoreError&) {
        return QStringLiteral("  （孩子名单 children.json 已损坏，无法列出）\n");
    }
}

// What the restore question adds about files of the backup it will not use.
QString left_out_lines(const CheckedBackup& backup)
{
    QString text;
    if (!backup.damaged.empty()) {
        text += QStringLiteral("备份中这些文件已损坏，不会恢复，现在的版本会原样保留：\n");
        for (const CheckedBackup::Damaged& file : backup.damaged)
            text += QStringLiteral("  ") + file.reason + QLatin1Char('\n');
        text += QStringLiteral("其余的文件都会恢复。\n\n");
    }
    if (!backup.unlisted.isEmpty()) {
        text += QStringLiteral("备份文件夹中这些文件不在备份的清单 %1 里，不会恢复：\n").arg(BackupManifest::FILE_NAME);
        for (const QString& name : backup.unlisted)
            text += QStringLiteral("  ") + name + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text;
}

// The backup folder the parent means by `folder`: itself, or the one they
// pick from the backups inside it; empty when they cancelled.
QString backup_meant(QWidget* parent, const QString& folder)
{
    if (QFileInfo(QDir(folder).filePath(BackupManifest::FILE_NAME)).exists())
        return folder;
    const QStringList inside = BackupFolders::in(folder);
    return inside.isEmpty() ? folder : BackupPicker::choose(parent, folder, inside);
}

QString current_data_lines()
{
    try {
        return DataSummary::lines(DataSummary::of(DataFiles::read_all(DATA_DIR), DATA_DIR));
    } catch (const StoreError& error) {
        return QStringLiteral("  （无法读取：%1）\n").arg(error.description());
    }
}

} // namespace

void DataFolderActions::back_up(QWidget* parent)
{
    const QString folder = FolderChoice::ask(parent, QStringLiteral("选择保存备份的文件夹"),
                                             RememberedFolders::start(RememberedFolders::Purpose::backup));
    if (folder.isEmpty())
        return;
    if (FolderIdentity::within(folder, DATA_DIR)) {
        PlainMessageBox::warning(parent, QStringLiteral("请不要把备份放在数据文件夹 “%1” 里面：数据文件夹丢失或损坏时，"
                                                        "备份会一起丢失。请选择别的文件夹，最好是 U 盘或另一块磁盘。")
                                             .arg(shown_path(DATA_DIR)));
        return;
    }
    try {
        QString backup;
        QString damaged;
        {
            const BusyCursor busy;
            // A damaged file is copied as it is all the same: it may be the
            // only copy of what the parent typed.
            const std::vector<DataFile> files = DataFiles::read_all(DATA_DIR);
            backup = BackupWriter::write(files, folder, QString());
            damaged = damage_lines(files, DATA_DIR);
        }
        RememberedFolders::remember(RememberedFolders::Purpose::backup, folder);
        if (damaged.isEmpty())
            PlainMessageBox::information(parent, QStringLiteral("备份完成\n\n备份保存在：\n%1").arg(shown_path(backup)));
        else
            PlainMessageBox::warning(parent, QStringLiteral("备份已保存，但其中有已损坏的文件：\n%1\n"
                                                            "它们按原样复制进了备份，一个字节也没有改动。"
                                                            "Kelvaro 读不了它们，恢复这个备份时也不会用它们替换数据。"
                                                            "\n\n备份保存在：\n%2")
                                                 .arg(damaged, shown_path(backup)));
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, QStringLiteral("备份没有完成：\n") + error.description());
    }
}

void DataFolderActions::restore(QWidget* parent, const std::function<void()>& reload)
{
    const QString chosen = FolderChoice::ask(parent, QStringLiteral("选择要恢复的备份文件夹"),
                                             RememberedFolders::start(RememberedFolders::Purpose::restore));
    if (chosen.isEmpty())
        return;
    RememberedFolders::remember(RememberedFolders::Purpose::restore, restore_start_after(chosen));
    if (FolderIdentity::same(chosen, DATA_DIR)) {
        PlainMessageBox::warning(parent, QStringLiteral("“%1” 是数据文件夹本身，不是备份，没有恢复任何数据。"
                                                        "请选择一个 “Kelvaro备份-日期-时间” 文件夹。")
                                             .arg(shown_path(chosen)));
        return;
    }
    const QString folder = backup_meant(parent, chosen);
    if (folder.isEmpty())
        return;
    CheckedBackup backup;
    try {
        const BusyCursor busy;
        backup = BackupCheck::read(folder);
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, QStringLiteral("这个备份不能使用，没有恢复任何数据：\n") + error.description());
        return;
    }
    if (ask_to_replace(parent, folder, backup))
        replace_data(parent, folder, backup, reload);
}

bool DataFolderActions::ask_to_replace(QWidget* parent, const QString& folder, const CheckedBackup& backup)
{
    const QString beside_data = Restore::pre_restore_parent(DATA_DIR);
    const QString what = backup.damaged.empty() ? QStringLiteral("现在的全部数据") : QStringLiteral("现在的数据");
    const QString question =
        QStringLiteral("要用备份 “%1” 替换%2吗？\n\n备份中有：\n%3\n现在的数据中有：\n%4\n%5"
                       "替换之前，现在的数据会先自动备份到 “%6” 中名为 “Kelvaro备份-日期-时间%7” 的文件夹里。")
            .arg(shown_path(folder), what, backup_lines(backup, folder), current_data_lines(), left_out_lines(backup),
                 shown_path(beside_data), Restore::PRE_RESTORE_SUFFIX);
    return PlainMessageBox::question(parent, question) == QMessageBox::Yes;
}

void DataFolderActions::replace_data(QWidget* parent, const QString& folder, const CheckedBackup& backup,
                                     const std::function<void()>& reload)
{
    try {
        Restore::Done done;
        {
            const BusyCursor busy;
            done = Restore::run(backup.restorable(), folder, DATA_DIR, backup.damaged_names());
        }
        reload();
        QString kept;
        for (const QString& name : backup.damaged_names())
            kept += QStringLiteral("  ") + name + QLatin1Char('\n');
        if (!done.journal_left.isEmpty()) {
            // The data is the backup's, but a restore is done only when its
            // journal is gone: the parent must know the file is still there.
            PlainMessageBox::critical(parent, QStringLiteral("数据已经换成备份 “%1” 中的内容，恢复前的数据已备份到：\n%2\n\n"
                                                             "但是%3")
                                                  .arg(shown_path(folder), shown_path(done.pre_restore), done.journal_left));
            return;
        }
        PlainMessageBox::information(
            parent, kept.isEmpty()
                ? QStringLiteral("恢复完成\n\n恢复前的数据已备份到：\n%1").arg(shown_path(done.pre_restore))
                : QStringLiteral("恢复完成。备份中已损坏的这些文件没有恢复，保留了现在的版本：\n%1\n恢复前的数据已备份到：\n%2")
                      .arg(kept, shown_path(done.pre_restore)));
    } catch (const StoreError& error) {
        reload();
        PlainMessageBox::critical(parent, error.description());
    }
}

void DataFolderActions::finish_interrupted_restore(QWidget* parent)
{
    RestoreRecovery::Result result;
    {
        const BusyCursor busy;
        result = RestoreRecovery::finish(DATA_DIR);
    }
    switch (result.outcome) {
    case RestoreRecovery::Outcome::nothing_to_do:
        return;
    case RestoreRecovery::Outcome::finished:
    case RestoreRecovery::Outcome::rolled_back:
        if (result.journal_left)
            PlainMessageBox::critical(parent, result.message);
        else
            PlainMessageBox::notice(parent, result.message);
        return;
    case RestoreRecovery::Outcome::not_proven:
        PlainMessageBox::warning(parent, result.message);
        return;
    case RestoreRecovery::Outcome::failed:
        PlainMessageBox::critical(parent, result.message);
        return;
    }
}

void DataFolderActions::open_data_folder(QWidget* parent)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(DATA_DIR)))
        PlainMessageBox::warning(parent, QStringLiteral("无法打开数据文件夹 “%1”，请在文件管理器中手动打开它。")
                                             .arg(shown_path(DATA_DIR)));
}
