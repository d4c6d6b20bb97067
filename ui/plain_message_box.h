#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

// Message boxes whose text is shown exactly as given: names, notes and file
// paths come from the user and must never be read as markup. Every box of the
// program goes through here, so that tests can answer one without showing it.
// A long path (store/shown_path.h) wraps only after a separator, never inside
// a folder name; Ctrl+C and screen readers get the text as given.
class PlainMessageBox {
public:
    static void critical(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    // Information that is no success, such as "already open": titled "提示".
    static void notice(QWidget* parent, const QString& text);
    // Asked before data is deleted or replaced, so No is the default and the
    // escape button: Yes only when it is pressed itself.
    static QMessageBox::StandardButton question(QWidget* parent, const QString& text);

    // A box answered through set_next_answer: what it would have shown.
    struct Unshown {
        QString title;
        QString text;
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
    };

    // Test seam: the next box is not shown but answered at once with `button`,
    // as if the user had pressed it; NoButton closes it, which answers as Esc
    // does (No for a question, OK otherwise). Answers queue up, one per box.
    // Suites that check what a real box shows queue nothing.
    static void set_next_answer(QMessageBox::StandardButton button);
    // The boxes answered that way since the last call, oldest first.
    static QList<Unshown> take_unshown();
    // Drops the answers no box has used yet and returns how many there were.
    static int drop_next_answers();

    // What a box shows, as it was given: without the zero-width marks that
    // keep a path's folder names whole when the box wraps its lines.
    static QString text_of(const QMessageBox& box);
    // The text with those marks, as the box lays it out.
    static QString laid_out(const QString& text);
};
