#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Asks for a folder in Qt's own file dialog, the same on every system.
class FolderChoice {
public:
    // The chosen folder, or an empty text when the user cancelled.
    static QString ask(QWidget* parent, const QString& title, const QString& start);

    // Puts Chinese captions on the dialog's fields and buttons.
    static void label_in_chinese(QFileDialog& dialog, const QString& accept_caption);
};
