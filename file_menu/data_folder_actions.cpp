#include "file_menu/data_folder_actions.h"

#include "backup/backup_check.h"
#include "backup/backup_writer.h"
#include "backup/data_summary.h"
#include "backup/restore.h"
#include "file_menu/busy_cursor.h"
#include "file_menu/folder_choice.h"
#include "file_menu/remembered_folders.h"
#include "store/data_dir.h"
#include "store/store_error.h"
#include "ui/plain_message_box.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Where the restore dialog starts next time: beside a backup that was chosen,
// where the other backups are, or the folder itself.
QString restore_start_after(const QString& chosen)
{
    const QFileInfo folder(chosen);
    return folder.fileName().startsWith(QStringLiteral("Kelvaro备份-")) ? folder.absolutePath() : chosen;
}

bool is_inside_data_folder(const QString& folder)
{
    const QString data = QDir::cleanPath(QFileInfo(DATA_DIR).absoluteFilePath());
    const QString chosen = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity names = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity names = Qt::CaseSensitive;
#endif
    return chosen.compare(data, names) == 0 || chosen.startsWith(data + QLatin1Char('/'), names);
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
    if (is_inside_data_folder(folder)) {
        PlainMessageBox::warning(parent, QStringLiteral("请不要把备份放在数据文件夹 “%1” 里面：数据文件夹丢失或损坏时，"
                                                        "备份会一起丢失。请选择别的文件夹，最好是 U 盘或另一块磁盘。")
                                             .arg(shown(DATA_DIR)));
        return;
    }
    try {
        QString backup;
        {
            const BusyCursor busy;
            backup = BackupWriter::write(DATA_DIR, folder);
        }
        RememberedFolders::remember(RememberedFolders::Purpose::backup, folder);
        PlainMessageBox::information(parent, QStringLiteral("备份完成\n\n备份保存在：\n%1").arg(shown(backup)));
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, QStringLiteral("备份没有完成：\n") + error.description());
    }
}

void DataFolderActions::restore(QWidget* parent, const std::function<void()>& reload)
{
    const QString folder = FolderChoice::ask(parent, QStringLiteral("选择要恢复的备份文件夹"),
                                             RememberedFolders::start(RememberedFolders::Purpose::restore));
    if (folder.isEmpty())
        return;
    RememberedFolders::remember(RememberedFolders::Purpose::restore, restore_start_after(folder));
    std::vector<DataFile> backup;
    QString backup_lines;
    try {
        const BusyCursor busy;
        backup = BackupCheck::read(folder);
        backup_lines = DataSummary::lines(DataSummary::of(backup, folder));
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, QStringLiteral("这个备份不能使用，没有恢复任何数据：\n") + error.description());
        return;
    }
    const QString beside_data = Restore::pre_restore_parent(DATA_DIR);
    const QString question =
        QStringLiteral("要用备份 “%1” 替换现在的全部数据吗？\n\n备份中有：\n%2\n现在的数据中有：\n%3\n"
                       "替换之前，现在的数据会先自动备份到 “%4” 中名为 “Kelvaro备份-日期-时间%5” 的文件夹里。")
            .arg(shown(folder), backup_lines, current_data_lines(), shown(beside_data), Restore::PRE_RESTORE_SUFFIX);
    if (PlainMessageBox::question(parent, question) != QMessageBox::Yes)
        return;
    try {
        QString saved;
        {
            const BusyCursor busy;
            saved = Restore::run(backup, DATA_DIR);
        }
        reload();
        PlainMessageBox::information(parent, QStringLiteral("恢复完成\n\n恢复前的数据已备份到：\n%1").arg(shown(saved)));
    } catch (const StoreError& error) {
        reload();
        PlainMessageBox::critical(parent, error.description());
    }
}

void DataFolderActions::open_data_folder(QWidget* parent)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(DATA_DIR)))
        PlainMessageBox::warning(parent, QStringLiteral("无法打开数据文件夹 “%1”，请在文件管理器中手动打开它。")
                                             .arg(shown(DATA_DIR)));
}
