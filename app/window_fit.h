#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The size the main window opens at, and the screen it must fit.
class WindowFit {
public:
    // Opens `window` at OPENING_SIZE, centred in `available`. On a screen
    // smaller than that (a small laptop at 150 %) the window, and its minimum
    // size, shrink to the available area, so that no edge or button lies
    // outside the screen.
    static void place(QWidget& window, const QRect& available);

    // The available area of the screen the window will open on.
    static QRect available_area(const QWidget& window);

    static const QSize OPENING_SIZE;
};
