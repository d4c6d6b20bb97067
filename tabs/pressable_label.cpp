#include "tabs/pressable_label.h"

#include <QMouseEvent>

#include <utility>

PressableLabel::PressableLabel(const QString& text, std::function<void()> on_press)
    : QLabel(text)
    , on_press_(std::move(on_press))
{
}

void PressableLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    on_press_();
}
