#include "app/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

const QSize WindowFit::OPENING_SIZE(1000, 700);

namespace {

// The frame and title bar around `window`. Window managers tell them only
// once the window is shown; until then the usual title bar is allowed for.
QMargins frame_margins(QWidget& window)
{
    window.winId();
    const QMargins known = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (!known.isNull())
        return known;
    return QMargins(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

} // namespace

void WindowFit::place(QWidget& window, const QRect& available)
{
    if (!available.isValid()) {
        window.resize(OPENING_SIZE.expandedTo(window.minimumSize()));
        return;
    }
    const QMargins frame = frame_margins(window);
    const QSize room = (available.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
                           .expandedTo(QSize(1, 1));
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QSize size = OPENING_SIZE.expandedTo(window.minimumSize()).boundedTo(room);
    window.resize(size);
    const QSize outside = size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outside, available).topLeft());
}

QRect WindowFit::available_area(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
