#pragma once

#include <functional>

class QWidget;

// What the "文件" menu does with the data folder as a whole: back it up,
// restore it from a backup, and show it in the file manager.
class DataFolderActions {
public:
    static void back_up(QWidget* parent);
    // `reload` refreshes every view once the data has changed.
    static void restore(QWidget* parent, const std::function<void()>& reload);
    static void open_data_folder(QWidget* parent);
};
