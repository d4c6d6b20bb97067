#pragma once

#include <QString>

#include <functional>

class QWidget;
struct CheckedBackup;

// What the "文件" menu does with the data folder as a whole: back it up,
// restore it from a backup, and show it in the file manager.
class DataFolderActions {
public:
    static void back_up(QWidget* parent);
    // `reload` refreshes every view once the data has changed.
    static void restore(QWidget* parent, const std::function<void()>& reload);
    static void open_data_folder(QWidget* parent);

    // At start, before the data is read: finishes a restore that was cut
    // off and tells the parent, in one box, what the data holds now.
    static void finish_interrupted_restore(QWidget* parent);

private:
    static bool ask_to_replace(QWidget* parent, const QString& folder, const CheckedBackup& backup);
    static void replace_data(QWidget* parent, const QString& folder, const CheckedBackup& backup,
                             const std::function<void()>& reload);
};
