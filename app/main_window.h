#pragma once

#include "ui/error_reporter.h"
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QMainWindow>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

class ChartWidget;
class NextCheckBar;
class ChildListModel;
class QComboBox;
class StoreError;
class QLabel;
class QMenu;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;
class QWidget;

// The program's one main window: five tabs over the data directory. It keeps
// no data of its own; every refresh reads the files afresh.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow();

    // Home tab
    void update_last_record();

    // Children tab and the central refresh
    void load_children();
    void add_child();
    // The card and row handlers take their own copies: the button that calls
    // them goes, with the values its handler holds, when they rebuild the list.
    void edit_child(Child child);
    void delete_child(Child child);

    // Entry tab
    void input_record();

    // History tab
    void load_history();
    // `position`: the record's place in the child's records as read.
    void edit_record(QString child_id, Record record, std::size_t position);
    void delete_record(QString child_id, Record record, std::size_t position);

    // Analysis tab
    void load_analysis(const QString& analysis_type = QStringLiteral("naked"));

    QTabWidget* tabs = nullptr;
    QWidget* index_tab = nullptr;
    QWidget* children_tab = nullptr;
    QWidget* input_tab = nullptr;
    QWidget* history_tab = nullptr;
    QWidget* analysis_tab = nullptr;
    QLabel* last_record_label = nullptr;
    QWidget* children_container = nullptr;
    QVBoxLayout* children_container_layout = nullptr;
    QComboBox* input_child_combo = nullptr;
    QComboBox* history_child_combo = nullptr;
    QTableWidget* history_table = nullptr;
    QComboBox* analysis_child_combo = nullptr;
    ChartWidget* chart_widget = nullptr;
    QLabel* analysis_label = nullptr;
    // The children the three selectors list, each entry keyed by its id.
    ChildListModel* child_model = nullptr;
    // In the status bar, below the tabs.
    NextCheckBar* next_check_bar = nullptr;

private:
    void init_ui();
    void init_file_menu();
    void init_index_tab();
    void init_children_tab();
    void init_input_tab();
    void init_history_tab();
    void init_analysis_tab();

    void add_child_card(const Child& child);
    void refill_child_selectors(const std::vector<Child>& children);
    // The id of the child whose entry is current in `selector`; empty when none.
    static QString selected_child_id(const QComboBox* selector);
    // Runs `use` on the child of the current entry of `selector`, read afresh
    // from the registry by its id (nothing when no child has that id any
    // more). A store failure on the way, in `use` too, ends it and goes to
    // `failed`, by default the "错误" box; the result says whether `use` ran
    // to its end.
    bool with_selected_child(const QComboBox* selector, const std::function<void(const std::optional<Child>&)>& use,
                             const std::function<void(const StoreError&)>& failed = {});
    void show_error(const QString& text) { errors.report(text); }

    // The menu "查看" and what it opens; the "文件" menu goes before it.
    void init_view_menu();
    QMenu* view_menu = nullptr;
    void open_growth_report();

    // The menu "治疗", after "查看".
    void init_care_menu();
    void open_care();

    ErrorReporter errors{this};
};
