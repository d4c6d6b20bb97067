#pragma once

#include <QString>

class QWidget;

// Asks for a folder in the system's own file dialog (Explorer's on Windows,
// the desktop's on Linux when it offers one).
class FolderChoice {
public:
    // The chosen folder, or an empty text when the user cancelled.
    static QString ask(QWidget* parent, const QString& title, const QString& start);
};
