// The history tab: one child's records as a table, with edit and delete.
#include "app/main_window.h"

#include "child_list/child_list_model.h"

#include "dialogs/record_dialog.h"
#include "store/care_manager.h"
#include "store/store_error.h"
#include "tabs/child_selector_card.h"
#include "tabs/table_refill.h"
#include "tabs/whole_cell_delegate.h"
#include "ui/plain_message_box.h"
#include "ui/style_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QString ROW_BUTTON_SHEET = QStringLiteral(
    "QPushButton { background-color: %1; color: white; padding: 8px 20px; font-size: 16px; "
    "font-weight: bold; border-radius: 6px; min-width: 70px; }");

const QString EDIT_BUTTON_SHEET = ROW_BUTTON_SHEET.arg(QStringLiteral("#4A90E2"));
const QString DELETE_BUTTON_SHEET = ROW_BUTTON_SHEET.arg(QStringLiteral("#e74c3c"));

QPushButton* row_button(const QString& text, const QString& sheet, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setMinimumSize(70, 36);
    button->setStyleSheet(sheet);
    return button;
}

// The actions cell of a row: "编辑" and "删除" side by side.
struct RowActions {
    QWidget* cell;
    QPushButton* edit_button;
    QPushButton* delete_button;
};

RowActions row_actions(QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(10);
    QPushButton* edit_button = row_button(QStringLiteral("编辑"), EDIT_BUTTON_SHEET, cell);
    QPushButton* delete_button = row_button(QStringLiteral("删除"), DELETE_BUTTON_SHEET, cell);
    layout->addWidget(edit_button);
    layout->addWidget(delete_button);
    return {cell, edit_button, delete_button};
}

// Widens the columns that are too narrow for their captions, and the actions
// column and the rows where the two buttons would not fit in 200 x 50.
void fit_to_captions_and_buttons(QTableWidget* table)
{
    const int grid_line = table->showGrid() ? 1 : 0;
    QHeaderView* header = table->horizontalHeader();
    header->ensurePolished();
    for (int column = 0; column < 5; ++column)
        table->setColumnWidth(column, std::max(header->sectionSize(column), header->sectionSizeHint(column)));

    const RowActions probe = row_actions(table->viewport());
    const QSize needed = probe.cell->sizeHint() + QSize(grid_line, grid_line);
    delete probe.cell;
    table->setColumnWidth(5, std::max(200, needed.width()));
    table->verticalHeader()->setDefaultSectionSize(std::max(50, needed.height()));
}

// "right/left", a missing key shown as "-".
QString eye_pair(const Record& record, const std::string& measure)
{
    const QString dash = QStringLiteral("-");
    return record.text_or(measure + "_right", dash) + QLatin1Char('/')
        + record.text_or(measure + "_left", dash);
}

} // namespace

void MainWindow::init_history_tab()
{
    auto* layout = new QVBoxLayout(history_tab);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    QHBoxLayout* selector_row = add_child_selector_card(layout, history_child_combo, child_model);
    auto* add_button = new QPushButton(QStringLiteral("+ 添加记录"));
    // The card's white "QWidget" rule is nearer to the button than the
    // window's theme and would win over it: white on white.
    add_button->setStyleSheet(STYLE_SHEET);
    connect(add_button, &QPushButton::clicked, this, &MainWindow::input_record);
    selector_row->addWidget(add_button);

    history_table = new QTableWidget(0, 6);
    history_table->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("时间"),
                                              QStringLiteral("裸眼视力(右/左)"), QStringLiteral("球镜(右/左)"),
                                              QStringLiteral("眼轴(右/左)"), QStringLiteral("操作")});
    history_table->setColumnWidth(5, 200);
    history_table->verticalHeader()->setDefaultSectionSize(50);
    history_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Nothing typed into a cell would be stored, so the cells take no typing.
    history_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    history_table->setItemDelegateForColumn(5, new WholeCellDelegate(history_table));
    layout->addWidget(history_table);
    fit_to_captions_and_buttons(history_table);

    connect(history_child_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this]() { load_history(); });
}

void MainWindow::load_history()
{
    if (history_child_combo->count() == 0) {
        history_table->setRowCount(0);
        return;
    }
    std::optional<Child> child;
    std::vector<Record> records;
    const bool done = with_selected_child(history_child_combo, [&child, &records](const std::optional<Child>& selected) {
        child = selected;
        if (child)
            records = RecordManager::get_records(child->id());
    });
    if (!done || !child)
        return;

    const QString child_id = child->id();
    // The edit buttons share the records as read rather than each keeping a copy.
    const auto read = std::make_shared<const std::vector<Record>>(std::move(records));
    const TableRefill refill(history_table);
    history_table->setRowCount(static_cast<int>(read->size()));
    for (int row = 0; row < static_cast<int>(read->size()); ++row) {
        const Record& record = (*read)[static_cast<std::size_t>(row)];
        history_table->setItem(row, 0, new QTableWidgetItem(record.date_text()));
        history_table->setItem(row, 1, new QTableWidgetItem(record.time_text()));
        history_table->setItem(row, 2, new QTableWidgetItem(eye_pair(record, "naked")));
        history_table->setItem(row, 3, new QTableWidgetItem(eye_pair(record, "sphere")));
        history_table->setItem(row, 4, new QTableWidgetItem(eye_pair(record, "axl")));

        // Built in place under the table, each button takes on the theme once
        // instead of again at every new parent. Each click hands edit_record
        // and delete_record copies of what they need (see main_window.h).
        const RowActions actions = row_actions(history_table->viewport());
        // The row's place in the file, with the record as read, tells it from
        // others that share its id.
        const auto position = static_cast<std::size_t>(row);
        connect(actions.edit_button, &QPushButton::clicked, this,
                [this, child_id, read, position]() { edit_record(child_id, (*read)[position], position); });
        connect(actions.delete_button, &QPushButton::clicked, this,
                [this, child_id, read, position]() { delete_record(child_id, (*read)[position], position); });
        history_table->setCellWidget(row, 5, actions.cell);
    }
}

void MainWindow::edit_record(QString child_id, Record record, std::size_t position)
{
    RecordDialog dialog(this, child_id, record, position);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ErrorReporter::Batch batch(errors);
    load_history();
    update_last_record();
}

void MainWindow::delete_record(QString child_id, Record record, std::size_t position)
{
    const auto answer = PlainMessageBox::question(this, QStringLiteral("确定要删除这条记录吗？"));
    if (answer != QMessageBox::Yes)
        return;
    ErrorReporter::Batch batch(errors);
    try {
        RecordManager::delete_record(child_id, record, position);
    } catch (const StoreError& error) {
        show_error(QStringLiteral("删除记录失败: ") + error.description());
        return;
    }
    // Its 散瞳验光 mark goes with it, after it: a mark left behind by a
    // failure here is never shown, as no record has its id.
    try {
        CareManager::forget_deleted_exam(child_id, record.text_or("id", QString()));
    } catch (const StoreError& error) {
        show_error(QStringLiteral("记录已删除，但它的散瞳验光标记没能删除: ") + error.description());
    }
    load_history();
    update_last_record();
}
