#include "care/care_dialog.h"

#include "care/treatment_form.h"
#include "child_list/child_list_model.h"
#include "compute/exam_order.h"
#include "store/care_manager.h"
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/store_error.h"
#include "ui/error_reporter.h"
#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"
#include "ui/window_fit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// The marks in the order a parent picks them; unrecorded is the default.
const Cycloplegia MARK_CHOICES[] = {Cycloplegia::unrecorded, Cycloplegia::yes, Cycloplegia::no};

QTableWidget* list_table(const QStringList& headers, const QString& name)
{
    auto* table = new QTableWidget(0, headers.size());
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(text);
    return item;
}

// A button greys out while it has nothing to act on.
QPushButton* action_button(const QString& text, const QString& colour = QStringLiteral("#4A90E2"))
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; padding: 6px 14px; } "
                                         "QPushButton:disabled { background-color: #c9d3dd; color: #f5f5f5; }")
                              .arg(colour));
    return button;
}

// Compact enough for a table row, with room for its text.
const QString MARK_SHEET = QStringLiteral("QComboBox { padding: 2px 8px; font-size: 13px; }");
constexpr int EXAM_ROW_HEIGHT = 38;
constexpr int MARK_COLUMN_WIDTH = 130;

} // namespace

CareDialog::CareDialog(QWidget* parent, const QString& child_id)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("治疗与用药"));
    setStyleSheet(STYLE_SHEET);
    setMinimumSize(640, 480);
    resize(820, 640);
    init_ui();
    // On a small screen at a large scale it shrinks to the screen, its lists
    // scrolling and 关闭 in reach.
    WindowFit::fit(*this);
    fill_child_combo(child_id);
    connect(child_combo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this]() { load(); });
    load();
}

QString CareDialog::child_id() const
{
    return child_combo_->currentData(ChildListModel::ID_ROLE).toString();
}

void CareDialog::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* selector_row = new QHBoxLayout;
    selector_row->addWidget(new QLabel(QStringLiteral("选择孩子:")));
    child_combo_ = new QComboBox;
    child_combo_->setObjectName(QStringLiteral("child"));
    children_ = new ChildListModel(this);
    child_combo_->setModel(children_);
    child_combo_->setMinimumWidth(200);
    use_readable_popup(child_combo_);
    selector_row->addWidget(child_combo_);
    selector_row->addStretch();
    layout->addLayout(selector_row);

    status_label_ = new QLabel;
    status_label_->setObjectName(QStringLiteral("status"));
    status_label_->setTextFormat(Qt::PlainText);
    status_label_->setWordWrap(true);
    status_label_->setAlignment(Qt::AlignCenter);
    status_label_->hide();
    layout->addWidget(status_label_);

    content_ = new QWidget;
    auto* content_layout = new QVBoxLayout(content_);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->addWidget(init_treatments(), 2);
    content_layout->addWidget(init_exams(), 3);
    // Where the screen is too small for both lists, the two scroll as one,
    // above 关闭.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content_);
    layout->addWidget(scroll, 1);

    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    auto* close_button = new QPushButton(QStringLiteral("关闭"));
    close_button->setFixedWidth(120);
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    button_row->addWidget(close_button);
    layout->addLayout(button_row);
}

QWidget* CareDialog::init_treatments()
{
    auto* box = new QGroupBox(QStringLiteral("治疗与用药"));
    auto* layout = new QVBoxLayout(box);
    treatment_table_ = list_table({QStringLiteral("种类"), QStringLiteral("详情"), QStringLiteral("眼别"),
                                   QStringLiteral("开始日期"), QStringLiteral("结束日期"), QStringLiteral("备注")},
                                  QStringLiteral("treatments"));
    treatment_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    treatment_table_->setSelectionMode(QAbstractItemView::SingleSelection);
    treatment_table_->setMinimumHeight(150); // the heading and three rows
    connect(treatment_table_, &QTableWidget::itemSelectionChanged, this, &CareDialog::update_buttons);
    connect(treatment_table_, &QTableWidget::cellDoubleClicked, this,
            [this]() { revise_treatment(TreatmentForm::Purpose::edit); });
    layout->addWidget(treatment_table_);

    auto* buttons = new QHBoxLayout;
    QPushButton* add_button = action_button(QStringLiteral("添加…"));
    edit_button_ = action_button(QStringLiteral("编辑…"));
    end_button_ = action_button(QStringLiteral("结束…"));
    delete_button_ = action_button(QStringLiteral("删除"), QStringLiteral("#e74c3c"));
    connect(add_button, &QPushButton::clicked, this, &CareDialog::add_treatment);
    connect(edit_button_, &QPushButton::clicked, this, [this]() { revise_treatment(TreatmentForm::Purpose::edit); });
    connect(end_button_, &QPushButton::clicked, this, [this]() { revise_treatment(TreatmentForm::Purpose::end); });
    connect(delete_button_, &QPushButton::clicked, this, &CareDialog::delete_treatment);
    for (QPushButton* button : {add_button, edit_button_, end_button_, delete_button_})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    return box;
}

QWidget* CareDialog::init_exams()
{
    auto* box = new QGroupBox(QStringLiteral("检查记录与散瞳验光"));
    auto* layout = new QVBoxLayout(box);
    auto* explained = new QLabel(QStringLiteral("验光前点了散瞳药水（睫状肌麻痹剂）的检查请选“是”；最新的检查在最前面。"));
    explained->setWordWrap(true);
    explained->setStyleSheet(QStringLiteral("color: #666;"));
    layout->addWidget(explained);
    exam_table_ = list_table({QStringLiteral("检查日期"), QStringLiteral("时间"), QStringLiteral("检查地点"),
                              QStringLiteral("散瞳验光")},
                             QStringLiteral("exams"));
    exam_table_->setSelectionMode(QAbstractItemView::NoSelection);
    exam_table_->verticalHeader()->setDefaultSectionSize(EXAM_ROW_HEIGHT);
    exam_table_->horizontalHeader()->setStretchLastSection(false);
    exam_table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    layout->addWidget(exam_table_);
    return box;
}

void CareDialog::fill_child_combo(const QString& child_id)
{
    std::vector<Child> children;
    try {
        children = ChildManager::get_children();
    } catch (const StoreError& error) {
        show_failure(QStringLiteral("孩子名单读取失败，请检查数据文件"), error.description());
        return;
    }
    // Each entry keeps its child's id: two children of one name are two entries.
    children_->refill(children);
    child_combo_->setCurrentIndex(children.empty() ? -1 : std::max(children_->row_of(child_id), 0));
}

void CareDialog::load()
{
    care_ = ChildCare();
    treatment_table_->setRowCount(0);
    exam_table_->setRowCount(0);
    if (child_combo_->count() == 0) {
        if (status_label_->isHidden()) {
            status_label_->setText(QStringLiteral("请先添加孩子"));
            status_label_->setStyleSheet(QStringLiteral("color: #999; font-size: 16px; padding: 40px;"));
            status_label_->show();
        }
        child_combo_->setEnabled(false);
        content_->setEnabled(false);
        update_buttons();
        return;
    }
    std::vector<Record> records;
    try {
        records = RecordManager::get_records(child_id());
        care_ = CareManager::get_care(child_id());
    } catch (const StoreError& error) {
        care_ = ChildCare();
        show_failure(QStringLiteral("这个孩子的数据读取失败，请检查数据文件"), error.description());
        update_buttons();
        return;
    }
    status_label_->clear();
    status_label_->hide();
    content_->setEnabled(true);
    fill_treatments();
    fill_exams(records);
}

void CareDialog::fill_treatments()
{
    // Oldest first by their start, as a parent tells the story.
    treatment_rows_.clear();
    for (std::size_t i = 0; i < care_.treatments.size(); ++i)
        treatment_rows_.push_back(i);
    std::stable_sort(treatment_rows_.begin(), treatment_rows_.end(), [this](std::size_t a, std::size_t b) {
        return care_.treatments[a].start() < care_.treatments[b].start();
    });
    treatment_table_->setRowCount(static_cast<int>(treatment_rows_.size()));
    for (int row = 0; row < treatment_table_->rowCount(); ++row) {
        const Treatment& treatment = care_.treatments[treatment_rows_[static_cast<std::size_t>(row)]];
        const QStringList texts{treatment.kind(), treatment.detail(), treatment.eyes(), treatment.start(),
                                treatment.ongoing() ? QStringLiteral("进行中") : treatment.end(), treatment.note()};
        for (int column = 0; column < texts.size(); ++column)
            treatment_table_->setItem(row, column, cell(texts.at(column)));
    }
    treatment_table_->resizeColumnsToContents();
    update_buttons();
}

void CareDialog::fill_exams(const std::vector<Record>& records)
{
    // Newest first; exams without a readable date stay last.
    std::vector<std::size_t> order = ExamOrder::positions(records);
    const auto undated = std::find_if(order.begin(), order.end(), [&records](std::size_t position) {
        return !records[position].date().isValid();
    });
    std::reverse(order.begin(), undated);
    exam_table_->setRowCount(static_cast<int>(order.size()));
    const QHash<QString, Cycloplegia> marks = care_.marks();
    for (int row = 0; row < exam_table_->rowCount(); ++row) {
        const Record& record = records[order[static_cast<std::size_t>(row)]];
        exam_table_->setItem(row, 0, cell(record.date_text()));
        exam_table_->setItem(row, 1, cell(record.time_text()));
        exam_table_->setItem(row, 2, cell(record.text_or("location", QString())));
        const QString record_id = record.id();
        auto* mark = new QComboBox;
        mark->setObjectName(QStringLiteral("mark_") + QString::number(row));
        mark->setProperty("record_id", record_id);
        for (const Cycloplegia choice : MARK_CHOICES)
            mark->addItem(cycloplegia_text(choice));
        use_readable_popup(mark);
        mark->setStyleSheet(MARK_SHEET);
        mark->setMinimumWidth(96);
        const Cycloplegia stored = marks.value(record_id, Cycloplegia::unrecorded);
        mark->setCurrentIndex(static_cast<int>(std::find(std::begin(MARK_CHOICES), std::end(MARK_CHOICES), stored)
                                               - std::begin(MARK_CHOICES)));
        connect(mark, QOverload<int>::of(&QComboBox::activated), this,
                [this, record_id](int choice) { set_mark(record_id, choice); });
        exam_table_->setCellWidget(row, 3, mark);
    }
    exam_table_->resizeColumnsToContents();
    exam_table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    exam_table_->setColumnWidth(3, MARK_COLUMN_WIDTH);
}

const Treatment* CareDialog::chosen_treatment() const
{
    const QList<QTableWidgetItem*> selected = treatment_table_->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = selected.front()->row();
    if (row < 0 || row >= static_cast<int>(treatment_rows_.size()))
        return nullptr;
    return &care_.treatments[treatment_rows_[static_cast<std::size_t>(row)]];
}

void CareDialog::update_buttons()
{
    const Treatment* chosen = chosen_treatment();
    edit_button_->setEnabled(chosen);
    delete_button_->setEnabled(chosen);
    end_button_->setEnabled(chosen && chosen->ongoing());
}

void CareDialog::add_treatment()
{
    TreatmentForm form(this, TreatmentForm::Purpose::add, Clock::now().date());
    if (form.exec() != QDialog::Accepted)
        return;
    const QString id = child_id();
    const Treatment treatment = form.treatment();
    change([&id, &treatment]() { CareManager::add_treatment(id, treatment); });
}

// 编辑 changes any field of the chosen treatment, 结束 only gives an ongoing
// one its end; both save it under its id.
void CareDialog::revise_treatment(TreatmentForm::Purpose purpose)
{
    const Treatment* chosen = chosen_treatment();
    if (!chosen || (purpose == TreatmentForm::Purpose::end && !chosen->ongoing()))
        return;
    TreatmentForm form(this, purpose, Clock::now().date(), *chosen);
    if (form.exec() != QDialog::Accepted)
        return;
    const QString id = child_id();
    const QString treatment_id = chosen->id();
    const Treatment treatment = form.treatment();
    change([&]() { CareManager::update_treatment(id, treatment_id, treatment); });
}

void CareDialog::delete_treatment()
{
    const Treatment* chosen = chosen_treatment();
    if (!chosen)
        return;
    const QString detail = chosen->detail().isEmpty() ? QString() : QLatin1Char(' ') + chosen->detail();
    const QString question =
        QStringLiteral("确定要删除治疗记录“%1%2（%3 开始）”吗？").arg(chosen->kind(), detail, chosen->start());
    if (PlainMessageBox::question(this, question) != QMessageBox::Yes)
        return;
    const QString id = child_id();
    const QString treatment_id = chosen->id();
    change([&]() { CareManager::delete_treatment(id, treatment_id); });
}

void CareDialog::set_mark(const QString& record_id, int choice)
{
    if (choice < 0 || choice >= static_cast<int>(std::size(MARK_CHOICES)))
        return;
    const Cycloplegia mark = MARK_CHOICES[choice];
    try {
        CareManager::set_mark(child_id(), record_id, mark);
    } catch (const StoreError& error) {
        ErrorReporter(this).report(QStringLiteral("保存失败: ") + error.description());
        load();
        return;
    }
    // The list stays where the parent is; only exams that share the id change with it.
    care_.set_mark(record_id, mark);
    for (int row = 0; row < exam_table_->rowCount(); ++row) {
        auto* shown = qobject_cast<QComboBox*>(exam_table_->cellWidget(row, 3));
        if (shown && shown->property("record_id").toString() == record_id)
            shown->setCurrentIndex(choice);
    }
}

void CareDialog::change(const std::function<void()>& write)
{
    try {
        write();
    } catch (const StoreError& error) {
        ErrorReporter(this).report(QStringLiteral("保存失败: ") + error.description());
    }
    // Also after a failure: the lists then show what the files really hold.
    load();
}

void CareDialog::show_failure(const QString& what, const QString& description)
{
    status_label_->setText(what);
    status_label_->setStyleSheet(QStringLiteral("color: #e74c3c; font-weight: bold;"));
    status_label_->show();
    content_->setEnabled(false);
    if (!description.isEmpty())
        ErrorReporter(isVisible() ? this : parentWidget()).report(description);
}
