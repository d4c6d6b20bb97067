#pragma once

#include "import/import_plan.h"
#include "import/sheet_table.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ImportPreviewModel;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;

// 文件 → 导入…: what a sheet would bring in, in three steps, before anything
// is written: which field each column is (recognised ones already chosen),
// whose records they are (each child the sheet names, matched or new, and
// a name shared by two children asked about), and the preview with its
// counts. 导入 asks once more and accepts; the caller writes the data.
class ImportDialog : public QDialog {
    Q_OBJECT

public:
    struct Source {
        QString path;
        QStringList sheet_names;                // empty for a text file
        std::function<SheetTable(int sheet)> sheet; // a StoreError when it cannot be read
    };

    // `children` and `records_of` are the data as read; `current_child_id`
    // is offered for a sheet that names no child.
    ImportDialog(QWidget* parent, Source source, std::vector<Child> children, ImportPlan::RecordsOf records_of,
                 const QString& current_child_id);
    ~ImportDialog() override;

    // The plan as the parent left it, once accepted.
    const ImportPlan& plan() const { return *plan_; }

    QStackedWidget* steps = nullptr;
    QLabel* step_label = nullptr;
    QLabel* file_label = nullptr;     // the file, its encoding or sheet
    QComboBox* sheet_combo = nullptr; // .xlsx only
    QTableWidget* mapping_table = nullptr;
    QLabel* mapping_hint = nullptr;
    QLabel* children_hint = nullptr;
    QTableWidget* children_table = nullptr;
    QLabel* counts_label = nullptr;
    QTableView* preview_view = nullptr;
    QPushButton* back_button = nullptr;
    QPushButton* next_button = nullptr;
    QPushButton* import_button = nullptr;
    QPushButton* cancel_button = nullptr;

    // The mapping table's columns.
    static constexpr int TARGET_COLUMN = 3;
    // The children table's columns.
    static constexpr int CHOICE_COLUMN = 2, NAME_COLUMN = 3, GENDER_COLUMN = 4, BIRTHDAY_COLUMN = 5;

private:
    void init_ui();
    QWidget* mapping_page();
    QWidget* children_page();
    QWidget* preview_page();
    void load_sheet(int index);
    void fill_mapping();
    std::vector<ColumnTarget> chosen_mapping() const;
    void update_mapping_hint();
    void fill_children();
    void child_choice_changed(int file_child);
    void update_children_hint();
    bool evaluate();
    void correct_date(std::size_t row, const QString& text);
    void update_counts();
    void go_to(int step);
    void next();
    void confirm();

    Source source_;
    std::vector<Child> children_;
    ImportPlan::RecordsOf records_of_;
    QString current_child_id_;
    std::unique_ptr<ImportPlan> plan_;
    ImportPreviewModel* preview_model_ = nullptr;
};
