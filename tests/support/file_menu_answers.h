#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QMainWindow;

// Driving the "文件" menu and answering the dialogs it opens.

// Clicks the menu bar's `menu` and then its item `item`, as with the mouse.
// Modal dialogs it opens must have their answers scheduled first.
void choose_menu_item(QMainWindow* window, const QString& menu, const QString& item);

// The texts of a menu's items in order, "-" for a separator.
QStringList menu_items(QMainWindow* window, const QString& menu);

// What the export dialog showed.
struct SeenExportDialog {
    bool shown = false;
    QString title;
    QStringList children;      // the selector's entries
    QString chosen_first;      // the entry selected when it opened
    QString suggested_path;    // empty for printing
    bool open_after_ok = false; // still open once the button was pressed (and cancelled then)
};

// Answers the next modal window as the export dialog: moves the child
// selector `steps_down` entries down, types `path` (unless empty) and
// presses the button that goes on, or "取消" when `cancel`. A dialog that
// stays open after that (a box said no) is then cancelled.
std::shared_ptr<SeenExportDialog> answer_export_dialog(int steps_down, const QString& path, bool cancel = false);

// Answers the next modal window as Qt's file dialog with `path` typed into
// its name field; an empty path cancels it.
std::shared_ptr<QString> answer_file_dialog(const QString& path);

// What Qt's file dialog showed before it was answered.
struct SeenFileDialog {
    bool shown = false;
    QString title;
    QString folder;         // the folder it started in
    bool own_qt_dialog = false; // the program itself asked for Qt's dialog, not the system's
};

// The same as answer_file_dialog, telling what the dialog showed.
std::shared_ptr<SeenFileDialog> answer_file_dialog_seen(const QString& path);

// Answers the next modal window as the print dialog, printing to the PDF
// file `path`.
void answer_print_dialog_to_file(const QString& path);
