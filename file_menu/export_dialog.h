#pragma once

#include "store/child_manager.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;

// Asks which child a report or an export is for and, unless it goes to the
// printer, where the file goes. Nothing is written here: the caller reads
// the choice once the dialog was accepted.
class ExportDialog : public QDialog {
    Q_OBJECT

public:
    enum class Kind { pdf, print, csv };

    ExportDialog(QWidget* parent, Kind kind, std::vector<Child> children, const QString& current_child_id);

    // The chosen child's id; empty for all children (CSV only).
    QString child_id() const;
    QString path() const;

    QComboBox* child_combo = nullptr;
    QLineEdit* path_input = nullptr;

private:
    void init_ui(const QString& current_child_id);
    void browse();
    void suggest_path();
    void confirm();

    const Kind kind_;
    const std::vector<Child> children_;
    QString folder_;
};
