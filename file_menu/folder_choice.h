#pragma once

#include <QString>

class QWidget;

// Asks for a folder in Qt's own file dialog, the same on every system.
class FolderChoice {
public:
    // The chosen folder, or an empty text when the user cancelled.
    static QString ask(QWidget* parent, const QString& title, const QString& start);
};
