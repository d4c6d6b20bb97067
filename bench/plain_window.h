#pragma once

#include "bench_data.h"

#include <QMainWindow>

class ChartWidget;
class QComboBox;
class QLabel;
class QTableWidget;
class QVBoxLayout;

// The floor of every whole-window figure: the program's five pages with the
// same widgets, texts and sheets, written the plain way a Qt example would,
// over the same data files read with the JSON library alone (no store), each
// file once per operation.
class PlainWindow : public QMainWindow {
public:
    explicit PlainWindow(const QString& data_dir);

    // Everything the central refresh shows: cards, selectors, the first
    // child's history and chart, the latest examination.
    void refresh();
    // A selector change on the history tab.
    void show_history(int child);
    // A measure button on the analysis tab ("naked", "sphere", ...).
    void show_analysis(int child, const std::string& measure);
    // Adding a record (its fields as the form hands them over) and then
    // what the window shows afterwards: the history and the latest examination.
    void add_record(int child, const Json& fields);
    // Adding a child and the central refresh after it.
    void add_child(const Json& child);

    QTabWidget* tabs = nullptr;
    QTableWidget* table = nullptr;
    QWidget* cards = nullptr;

private:
    QWidget* home_page();
    QWidget* children_page();
    QWidget* entry_page();
    QWidget* history_page();
    QWidget* analysis_page();
    QWidget* selector_card(QComboBox*& combo, QWidget* extra);

    Json read(const QString& name) const;
    void write(const QString& name, const Json& value) const;
    static QString records_name(const Json& child);

    void fill_cards(const Json& children);
    void fill_table(const Json& records);
    void fill_chart(const Json& records, const std::string& measure);
    void fill_latest(const Json& children, const std::vector<Json>& records);

    const QString dir_;
    QLabel* latest_ = nullptr;
    QVBoxLayout* cards_layout_ = nullptr;
    QComboBox* entry_combo_ = nullptr;
    QComboBox* history_combo_ = nullptr;
    QComboBox* analysis_combo_ = nullptr;
    ChartWidget* chart_ = nullptr;
    QLabel* analysis_text_ = nullptr;
};
