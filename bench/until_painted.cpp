#include "until_painted.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

UntilPainted::UntilPainted(QWidget* target)
    : target_(target)
{
}

bool UntilPainted::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == target_ || target_->isAncestorOf(widget))
            painted_ = true;
    }
    return false;
}

bool UntilPainted::wait(QWidget* target, int timeout_ms)
{
    UntilPainted watch(target);
    qApp->installEventFilter(&watch);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QElapsedTimer timer;
    timer.start();
    // A paint event arrives within a repaint pass, which processEvents()
    // finishes before it returns.
    while (!watch.painted_ && timer.elapsed() < timeout_ms)
        QApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&watch);
    // What was painted has reached the display server.
    QGuiApplication::sync();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return watch.painted_;
}

bool UntilPainted::show_alone(QWidget* window, QWidget* hover)
{
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible())
            other->hide();
    }
    window->show();
    QElapsedTimer timer;
    timer.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QWidget* const under = hover ? hover : window;
    QCursor::setPos(under->mapToGlobal(under->rect().center()));
    window->update();
    return wait(window);
}
