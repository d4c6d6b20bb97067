#pragma once

#include <QLabel>

#include <functional>

// A label that acts on a press of any mouse button anywhere on it, as the
// entry tab's "管理孩子" link does.
class PressableLabel : public QLabel {
public:
    PressableLabel(const QString& text, std::function<void()> on_press);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    const std::function<void()> on_press_;
};
