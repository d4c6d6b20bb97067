#pragma once

#include "store/child_care.h"
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

class AgeChartWidget;
class CarePeriodsView;
class ChildListModel;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTableWidget;
class QWidget;

// The growth report of one child. Under the header it leads with what a
// parent needs first: the assessment of each eye and the next check date;
// then a short line for each figure it cannot give, the exam table with
// spherical equivalent and yearly rates, the two charts over age with the
// treatments on them, the rates before, during and after each treatment, and
// the sources. It reads the files afresh when it opens and whenever another child
// is chosen, and never writes anything.
class GrowthReportDialog : public QDialog {
    Q_OBJECT

public:
    // Opens on the child whose id is `child_id`, or on the first child.
    GrowthReportDialog(QWidget* parent, const QString& child_id);

    QComboBox* child_combo = nullptr;
    QPushButton* care_button = nullptr; // 治疗与用药…, for the child shown
    QLabel* no_children_label = nullptr;
    QWidget* report_widget = nullptr;
    QLabel* header_label = nullptr;
    QLabel* assessment_label = nullptr;
    QLabel* rules_label = nullptr;
    QLabel* next_check_label = nullptr;
    QLabel* overdue_label = nullptr;
    QLabel* gaps_label = nullptr;
    QLabel* care_title_label = nullptr;
    CarePeriodsView* care_periods = nullptr; // 治疗期间的变化
    QTableWidget* exam_table = nullptr;
    QLabel* table_note_label = nullptr;
    QLabel* charts_title_label = nullptr;
    QWidget* charts_widget = nullptr;
    AgeChartWidget* axial_chart = nullptr;
    AgeChartWidget* se_chart = nullptr;
    QLabel* sources_label = nullptr;
    QLabel* disclaimer_label = nullptr;

private:
    void init_ui();
    QWidget* init_report_widget();
    QWidget* init_summary();
    void init_exam_table();
    void fill_child_combo(const QString& child_id);
    void load_report();
    void open_care();
    // `care`: nothing when the care file could not be read.
    void show_report(const Child& child, const std::vector<Record>& records, const std::optional<ChildCare>& care);
    void fill_exam_table(const QList<QStringList>& rows);
    void fit_columns();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void show_failure(const QString& what, const QString& description);

    ChildListModel* children_ = nullptr;
    QScrollArea* report_scroll_ = nullptr;
    QList<int> natural_widths_; // each column's width for its contents
    bool registry_failed_ = false;
};
