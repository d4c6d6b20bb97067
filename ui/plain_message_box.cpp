#include "ui/plain_message_box.h"

namespace {

QMessageBox::StandardButton run_box(QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons, QWidget* parent)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void PlainMessageBox::critical(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok, parent);
}

void PlainMessageBox::warning(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Warning, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
}

void PlainMessageBox::information(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Information, QStringLiteral("成功"), text, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton PlainMessageBox::question(QWidget* parent, const QString& text)
{
    return run_box(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No, parent);
}
