#include "file_menu/folder_choice.h"

#include <QDir>
#include <QFileDialog>

QString FolderChoice::ask(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    label_in_chinese(dialog, QStringLiteral("选择"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::cleanPath(dialog.selectedFiles().constFirst());
}

void FolderChoice::label_in_chinese(QFileDialog& dialog, const QString& accept_caption)
{
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("位置:"));
    dialog.setLabelText(QFileDialog::FileName,
                        dialog.fileMode() == QFileDialog::Directory ? QStringLiteral("文件夹:") : QStringLiteral("文件名:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型:"));
    dialog.setLabelText(QFileDialog::Accept, accept_caption);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
}
