#pragma once

#include <QObject>

class QWidget;

// Ends the event loop once the watched window has been painted for the first
// time: the rest of that frame (the window's children) is painted within the
// same pass, before the queued quit is handled.
class FirstPaintQuit : public QObject {
public:
    explicit FirstPaintQuit(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* const window_;
    bool painted_ = false;
};
