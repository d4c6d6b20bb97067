#include "file_menu/import_progress.h"

#include <QProgressDialog>

ImportProgress::ImportProgress(QWidget* parent, const QString& label, int rows)
{
    if (rows <= SHOWN_ABOVE_ROWS)
        return;
    dialog_ = std::make_unique<QProgressDialog>(label, QStringLiteral("取消"), 0, rows, parent);
    dialog_->setWindowTitle(QStringLiteral("导入"));
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(0);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

ImportProgress::~ImportProgress() = default;

bool ImportProgress::advance(int done, int total)
{
    if (!dialog_)
        return true;
    dialog_->setMaximum(total);
    // setValue lets the window paint and the 取消 button be pressed.
    dialog_->setValue(done);
    return !dialog_->wasCanceled();
}
