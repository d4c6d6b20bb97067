#include "first_paint_quit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaintQuit::FirstPaintQuit(QWidget* window)
    : window_(window)
{
    window_->installEventFilter(this);
}

bool FirstPaintQuit::eventFilter(QObject* watched, QEvent* event)
{
    if (!painted_ && watched == window_ && event->type() == QEvent::Paint) {
        painted_ = true;
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
}
