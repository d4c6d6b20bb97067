#pragma once

#include "care/treatment_form.h"
#include "store/child_care.h"
#include "store/record_manager.h"

#include <QDialog>
#include <QString>

#include <vector>

class ChildListModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

// 治疗与用药: one child's treatments, which the parent adds, changes, ends
// and deletes, and the child's exams, newest first, each with its 散瞳验光
// mark. Every change is saved to the child's care file at once; the files are
// read afresh when it opens and whenever another child is chosen.
class CareDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on the child whose id is `child_id`, or on the first child.
    CareDialog(QWidget* parent, const QString& child_id);

    // The child shown now; empty when there is none.
    QString child_id() const;

private:
    void init_ui();
    QWidget* init_treatments();
    QWidget* init_exams();
    void fill_child_combo(const QString& child_id);
    void load();
    void fill_treatments();
    void fill_exams(const std::vector<Record>& records);
    void update_buttons();
    // The treatment of the row chosen, or null.
    const Treatment* chosen_treatment() const;

    void add_treatment();
    void revise_treatment(TreatmentForm::Purpose purpose);
    void delete_treatment();
    void set_mark(const QString& record_id, int choice);
    // Runs a change of the care file; a failure goes to the "错误" box, and
    // the dialog then shows what the file holds.
    void change(const std::function<void()>& write);
    void show_failure(const QString& what, const QString& description);

    QComboBox* child_combo_ = nullptr;
    ChildListModel* children_ = nullptr;
    QLabel* status_label_ = nullptr;
    QWidget* content_ = nullptr;
    QTableWidget* treatment_table_ = nullptr;
    QTableWidget* exam_table_ = nullptr;
    QPushButton* edit_button_ = nullptr;
    QPushButton* end_button_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    ChildCare care_;
    std::vector<std::size_t> treatment_rows_; // the treatment shown on each row
};
