// The history tab: one child's records as a table, with edit and delete.
#include "app/main_window.h"

#include "dialogs/record_dialog.h"
#include "store/field_text.h"
#include "store/store_error.h"
#include "tabs/child_selector_card.h"
#include "tabs/table_refill.h"
#include "ui/plain_message_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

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

// "right/left", a missing key shown as "-".
QString eye_pair(const Record& record, const std::string& measure)
{
    const QString dash = QStringLiteral("-");
    return field_text_or(record, measure + "_right", dash) + QLatin1Char('/')
        + field_text_or(record, measure + "_left", dash);
}

} // namespace

void MainWindow::init_history_tab()
{
    auto* layout = new QVBoxLayout(history_tab);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    QHBoxLayout* selector_row = add_child_selector_card(layout, history_child_combo);
    auto* add_button = new QPushButton(QStringLiteral("+ 添加记录"));
    connect(add_button, &QPushButton::clicked, this, &MainWindow::input_record);
    selector_row->addWidget(add_button);

    history_table = new QTableWidget(0, 6);
    history_table->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("时间"),
                                              QStringLiteral("裸眼视力(右/左)"), QStringLiteral("球镜(右/左)"),
                                              QStringLiteral("眼轴(右/左)"), QStringLiteral("操作")});
    history_table->setColumnWidth(5, 200);
    history_table->verticalHeader()->setDefaultSectionSize(50);
    history_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(history_table);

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
    try {
        child = first_child_named(ChildManager::get_children(), history_child_combo->currentText());
        if (!child)
            return;
        records = RecordManager::get_records(field_text_or(*child, "id", QString()));
    } catch (const StoreError& error) {
        show_error(error.description());
        return;
    }

    const QString child_id = field_text_or(*child, "id", QString());
    // The edit buttons share the records as read rather than each keeping a copy.
    const auto read = std::make_shared<const std::vector<Record>>(std::move(records));
    const TableRefill refill(history_table);
    history_table->setRowCount(static_cast<int>(read->size()));
    for (int row = 0; row < static_cast<int>(read->size()); ++row) {
        const Record& record = (*read)[static_cast<std::size_t>(row)];
        history_table->setItem(row, 0, new QTableWidgetItem(field_text_or(record, "date", QString())));
        history_table->setItem(row, 1, new QTableWidgetItem(field_text_or(record, "time", QString())));
        history_table->setItem(row, 2, new QTableWidgetItem(eye_pair(record, "naked")));
        history_table->setItem(row, 3, new QTableWidgetItem(eye_pair(record, "sphere")));
        history_table->setItem(row, 4, new QTableWidgetItem(eye_pair(record, "axl")));

        // Built in place under the table, each button takes on the theme once
        // instead of again at every new parent: half the cost of a row.
        auto* actions = new QWidget(history_table->viewport());
        auto* actions_layout = new QHBoxLayout(actions);
        actions_layout->setContentsMargins(5, 5, 5, 5);
        actions_layout->setSpacing(10);
        QPushButton* edit_button = row_button(QStringLiteral("编辑"), EDIT_BUTTON_SHEET, actions);
        QPushButton* delete_button = row_button(QStringLiteral("删除"), DELETE_BUTTON_SHEET, actions);
        const QString record_id = field_text_or(record, "id", QString());
        connect(edit_button, &QPushButton::clicked, this,
                [this, child_id, read, row]() { edit_record(child_id, (*read)[static_cast<std::size_t>(row)]); });
        connect(delete_button, &QPushButton::clicked, this,
                [this, child_id, record_id]() { delete_record(child_id, record_id); });
        actions_layout->addWidget(edit_button);
        actions_layout->addWidget(delete_button);
        history_table->setCellWidget(row, 5, actions);
    }
}

void MainWindow::edit_record(const QString& child_id, const Record& record)
{
    RecordDialog dialog(this, child_id, record);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ErrorReporter::Batch batch(errors);
    load_history();
    update_last_record();
}

void MainWindow::delete_record(const QString& child_id, const QString& record_id)
{
    const auto answer = PlainMessageBox::question(this, QStringLiteral("确定要删除这条记录吗？"));
    if (answer != QMessageBox::Yes)
        return;
    ErrorReporter::Batch batch(errors);
    try {
        RecordManager::delete_record(child_id, record_id);
    } catch (const StoreError& error) {
        show_error(QStringLiteral("删除记录失败: ") + error.description());
        return;
    }
    load_history();
    update_last_record();
}
