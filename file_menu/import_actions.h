#pragma once

#include <QString>

#include <functional>

class QWidget;

// 文件 → 导入…: asks for the file, reads it, lets the parent check it in the
// import dialog and then puts the new data set in place (ImportSwap), with
// the data as it was backed up beside the data folder first.
class ImportActions {
public:
    // `current_child_id` is offered for a sheet that names no child;
    // `reload` refreshes every view once the data has changed.
    static void import(QWidget* parent, const QString& current_child_id, const std::function<void()>& reload);

    // The same for a file already chosen.
    static void import_file(QWidget* parent, const QString& path, const QString& current_child_id,
                            const std::function<void()>& reload);
};
