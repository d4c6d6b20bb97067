#pragma once

#include <QObject>

class QWidget;

// Lets the event loop run until `target` or a widget inside it has been
// painted: layout requests, deferred deletions and the whole paint pass that
// the change caused, up to the picture handed to the window system.
class UntilPainted : public QObject {
public:
    // False when nothing inside `target` was painted within `timeout_ms`.
    static bool wait(QWidget* target, int timeout_ms = 60000);

    // Shows `window` as the only visible window, its pointer over `hover`
    // (or its middle), and waits until it is on screen and painted.
    static bool show_alone(QWidget* window, QWidget* hover = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit UntilPainted(QWidget* target);

    QWidget* const target_;
    bool painted_ = false;
};
