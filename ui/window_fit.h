#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Windows that fit the screen they open on: the size the main window opens
// at, and the dialogs that could be taller or wider than the screen.
class WindowFit {
public:
    // Opens `window` at OPENING_SIZE, centred in `available`. On a screen
    // smaller than that (a small laptop at 150 %) the window, and its minimum
    // size, shrink to the available area, so that no edge or button lies
    // outside the screen.
    static void place(QWidget& window, const QRect& available);

    // For a dialog whose content scrolls and whose buttons stand below it:
    // its minimum size, and the size it was given, shrink to what fits in
    // `available` with its frame, so that it opens wholly on the screen with
    // every button in reach. Sizes that fit stay as they are, and fitted
    // again to a larger area the dialog gets back its own minimum size.
    // Called before the dialog is shown, which then centres it over its parent.
    static void fit(QWidget& dialog, const QRect& available);
    // The same within the available area of the screen it will open on.
    static void fit(QWidget& dialog);

    // The available area of the screen the window will open on: its parent's
    // for a window not yet shown.
    static QRect available_area(const QWidget& window);

    static const QSize OPENING_SIZE;
};
