#include "ui/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>

const QSize WindowFit::OPENING_SIZE(1000, 700);

namespace {

// The frame margins a window manager reports for `window`, null until it
// has framed it once.
QMargins known_frame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The frame and title bar around `window`. Window managers tell them only
// once a window is shown; until then those of its parent's window, which is
// framed alike, or else the usual title bar are allowed for.
QMargins frame_margins(QWidget& window)
{
    window.winId();
    if (const QMargins own = known_frame(window); !own.isNull())
        return own;
    if (const QWidget* parent = window.parentWidget()) {
        if (const QMargins framed = known_frame(*parent->window()); !framed.isNull())
            return framed;
    }
    return QMargins(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
}

// What is left of `available` for the inside of `window`.
QSize room_inside(QWidget& window, const QRect& available)
{
    const QMargins frame = frame_margins(window);
    return (available.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom())).expandedTo(QSize(1, 1));
}

} // namespace

void WindowFit::place(QWidget& window, const QRect& available)
{
    if (!available.isValid()) {
        window.resize(OPENING_SIZE.expandedTo(window.minimumSize()));
        return;
    }
    const QMargins frame = frame_margins(window);
    const QSize room = room_inside(window, available);
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QSize size = OPENING_SIZE.expandedTo(window.minimumSize()).boundedTo(room);
    window.resize(size);
    const QSize outside = size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outside, available).topLeft());
}

void WindowFit::fit(QWidget& dialog, const QRect& available)
{
    if (!available.isValid())
        return;
    // The dialog's own minimum size is kept, so that it can be fitted again
    // to a larger area.
    const char* const specified = "kelvaro_specified_minimum_size";
    if (!dialog.property(specified).isValid())
        dialog.setProperty(specified, dialog.minimumSize());
    const QSize room = room_inside(dialog, available);
    dialog.setMinimumSize(dialog.property(specified).toSize().boundedTo(room));
    // A dialog given no size takes its size hint when shown, within the
    // minimum and maximum size and two thirds of the screen: it fits then.
    if (dialog.testAttribute(Qt::WA_Resized))
        dialog.resize(dialog.size().boundedTo(room));
}

void WindowFit::fit(QWidget& dialog)
{
    fit(dialog, available_area(dialog));
}

QRect WindowFit::available_area(const QWidget& window)
{
    const QWidget* parent = window.parentWidget();
    const QScreen* screen = !window.isVisible() && parent ? parent->window()->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
