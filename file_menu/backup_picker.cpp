#include "file_menu/backup_picker.h"

#include "backup/backup_folders.h"
#include "store/date_formats.h"
#include "store/shown_path.h"
#include "ui/style_sheet.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QString entry_text(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QString moment = QLocale::c().toString(BackupFolders::moment_of(name), DATE_TIME_FORMAT);
    const QString what = BackupFolders::is_pre_restore(name) ? QStringLiteral("    （恢复备份之前自动保存的数据）")
                                                             : QString();
    return moment + QStringLiteral("    ") + name + what;
}

} // namespace

BackupPicker::BackupPicker(QWidget* parent, const QString& folder, QStringList backups)
    : QDialog(parent)
    , backups_(std::move(backups))
{
    setWindowTitle(QStringLiteral("选择要恢复的备份"));
    setMinimumWidth(560);
    setStyleSheet(STYLE_SHEET);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("文件夹 “%1” 本身不是备份，但里面有下面这些备份，最新的在最前面。"
                                            "请选择要恢复的一个：")
                                 .arg(shown_path(folder)));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list = new QListWidget;
    for (const QString& path : backups_)
        list->addItem(entry_text(path));
    list->setCurrentRow(0);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("选择"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(list, &QListWidget::currentRowChanged, this, [buttons](int row) {
        buttons->button(QDialogButtonBox::Ok)->setEnabled(row >= 0);
    });
}

QString BackupPicker::choose(QWidget* parent, const QString& folder, const QStringList& backups)
{
    BackupPicker picker(parent, folder, backups);
    return picker.exec() == QDialog::Accepted ? picker.chosen() : QString();
}

QString BackupPicker::chosen() const
{
    const int row = list->currentRow();
    return row >= 0 && row < backups_.size() ? backups_.at(row) : QString();
}
