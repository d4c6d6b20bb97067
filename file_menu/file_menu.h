#pragma once

#include <QString>

#include <functional>

class QMainWindow;
class QMenu;

// The "文件" menu of the main window: reports, exports, backup and restore,
// the data folder, and quitting.
class FileMenu {
public:
    struct Hooks {
        std::function<QString()> current_child_id; // the analysis tab's child, empty when none
        std::function<void()> reload;              // every view afresh, after a restore
    };

    // Goes into the window's menu bar before `before` (one of its menus), or
    // last when that is null.
    static QMenu* install(QMainWindow* window, const Hooks& hooks, QMenu* before = nullptr);
};
