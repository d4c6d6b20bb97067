#pragma once

#include <QString>

#include <functional>

class QMainWindow;
class QMenu;

// The "文件" menu of the main window: reports, exports, backup and restore,
// the data folder, and quitting. It goes before any "查看" menu there is.
class FileMenu {
public:
    struct Hooks {
        std::function<QString()> current_child_id; // the analysis tab's child, empty when none
        std::function<void()> reload;              // every view afresh, after a restore
    };

    static QMenu* install(QMainWindow* window, const Hooks& hooks);
};
