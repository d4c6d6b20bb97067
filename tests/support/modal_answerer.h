#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What a message box showed before it was answered.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    QMessageBox::StandardButton escape_button = QMessageBox::NoButton;
    bool closed_by_key = false; // press_key_in_box: the key itself closed it

    // What `box` shows now.
    static SeenBox of(const QMessageBox& box);
};

// Which modal window opened, whatever its kind.
struct SeenWindow {
    bool shown = false;
    QString class_name;
    QString title;
};

// Answers modal windows from a timer, as a person at the keyboard would: the
// test schedules the answer, then triggers the action that opens the window.
class ModalAnswerer {
public:
    // Runs `action` on the next modal window that opens. Answers are given
    // out in the order they were scheduled, one per window.
    static void on_next_modal(std::function<void(QWidget* modal)> action);

    // Answers the next message box with `button` (or by closing it when
    // `button` is NoButton) and returns what it showed once it was answered.
    static std::shared_ptr<SeenBox> answer_box(QMessageBox::StandardButton button);

    // Answers the next message box by pressing `key` (Enter, Esc) on the
    // widget that has the keyboard focus in it, as a person would without
    // looking; the box closes whichever way the key takes it.
    static std::shared_ptr<SeenBox> press_key_in_box(Qt::Key key);

    // Closes the next modal window, of any kind, at once and returns what it
    // was: for checking that nothing (more) opens.
    static std::shared_ptr<SeenWindow> watch_next_modal();

    // Drops unused answers (PlainMessageBox's queued ones too) and closes
    // every modal window still open, for tests that fail half-way.
    static void close_all_modals();
};
