#include "file_menu/import_dialog.h"

#include "child_list/child_list_model.h"
#include "file_menu/import_preview_model.h"
#include "file_menu/import_progress.h"
#include "import/caption_match.h"
#include "import/import_dates.h"
#include "store/date_formats.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/window_fit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using Choice = ImportPlan::ChildChoice;

const QString NEW_CHILD = QStringLiteral("\x01new");
const QStringList STEP_TITLES = {QStringLiteral("第 1 步，共 3 步：每一列是什么"), QStringLiteral("第 2 步，共 3 步：是谁的记录"),
                                 QStringLiteral("第 3 步，共 3 步：预览，确认后导入")};
// How many cells of a column the mapping step shows as an example.
constexpr int EXAMPLES = 3;

QString examples_of(const SheetTable& table, int column)
{
    QStringList examples;
    for (std::size_t row = 1; row < table.rows.size() && examples.size() < EXAMPLES; ++row) {
        const QString text = column < table.rows[row].size() ? table.rows[row][column].simplified() : QString();
        if (!text.isEmpty())
            examples.append(text.left(20));
    }
    return examples.join(QStringLiteral("、"));
}

// Rows tall enough for the drop-down lists and fields they hold, as the
// program's style sheet pads them; the cells' own padding would squeeze them.
void fit_rows_to_editors(QTableWidget* table)
{
    table->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px 6px; }"));
    QComboBox probe(table);
    probe.addItem(QStringLiteral("球镜 (S) 右眼"));
    probe.ensurePolished();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(probe.sizeHint().height() + 4);
}

QTableWidgetItem* fixed_item(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

ImportDialog::ImportDialog(QWidget* parent, Source source, std::vector<Child> children,
                           ImportPlan::RecordsOf records_of, const QString& current_child_id)
    : QDialog(parent)
    , source_(std::move(source))
    , children_(std::move(children))
    , records_of_(std::move(records_of))
    , current_child_id_(current_child_id)
{
    setWindowTitle(QStringLiteral("导入记录"));
    init_ui();
    load_sheet(0);
    WindowFit::fit(*this);
}

ImportDialog::~ImportDialog() = default;

void ImportDialog::init_ui()
{
    resize(980, 600);
    // The theme gives every button one colour; a step that cannot go on yet
    // must look so.
    setStyleSheet(QStringLiteral("QPushButton:disabled { background-color: #c8c8c8; color: #f5f5f5; }"));
    auto* layout = new QVBoxLayout(this);
    step_label = new QLabel;
    step_label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(step_label);
    file_label = new QLabel;
    file_label->setWordWrap(true);
    file_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file_label, 1);
    sheet_combo = new QComboBox;
    use_readable_popup(sheet_combo);
    sheet_combo->addItems(source_.sheet_names);
    sheet_combo->setVisible(!source_.sheet_names.isEmpty());
    auto* sheet_caption = new QLabel(QStringLiteral("工作表:"));
    sheet_caption->setVisible(!source_.sheet_names.isEmpty());
    file_row->addWidget(sheet_caption);
    file_row->addWidget(sheet_combo);
    layout->addLayout(file_row);

    steps = new QStackedWidget;
    steps->addWidget(mapping_page());
    steps->addWidget(children_page());
    steps->addWidget(preview_page());
    layout->addWidget(steps, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    back_button = new QPushButton(QStringLiteral("上一步"));
    next_button = new QPushButton(QStringLiteral("下一步"));
    import_button = new QPushButton(QStringLiteral("导入"));
    cancel_button = new QPushButton(QStringLiteral("取消"));
    for (QPushButton* button : {back_button, next_button, import_button, cancel_button}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    connect(sheet_combo, QOverload<int>::of(&QComboBox::activated), this, &ImportDialog::load_sheet);
    connect(back_button, &QPushButton::clicked, this, [this]() { go_to(steps->currentIndex() - 1); });
    connect(next_button, &QPushButton::clicked, this, &ImportDialog::next);
    connect(import_button, &QPushButton::clicked, this, &ImportDialog::confirm);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* ImportDialog::mapping_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("认出的列已经选好了。没认出的列可以在“导入为”里选择它是哪一项，也可以不导入。")));
    mapping_table = new QTableWidget(0, 4);
    mapping_table->setHorizontalHeaderLabels(
        {QStringLiteral("列"), QStringLiteral("表头"), QStringLiteral("前几行的内容"), QStringLiteral("导入为")});
    mapping_table->verticalHeader()->hide();
    mapping_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    mapping_table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(mapping_table, 1);
    mapping_hint = new QLabel;
    mapping_hint->setWordWrap(true);
    layout->addWidget(mapping_hint);
    return page;
}

QWidget* ImportDialog::children_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    children_table = new QTableWidget(0, 6);
    children_table->setHorizontalHeaderLabels({QStringLiteral("文件中的孩子"), QStringLiteral("行数"), QStringLiteral("导入给"),
                                               QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("出生日期")});
    children_table->verticalHeader()->hide();
    children_table->horizontalHeader()->setSectionResizeMode(CHOICE_COLUMN, QHeaderView::Stretch);
    children_table->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(children_table, 1);
    children_hint = new QLabel;
    children_hint->setWordWrap(true);
    layout->addWidget(children_hint);
    return page;
}

QWidget* ImportDialog::preview_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    counts_label = new QLabel;
    counts_label->setWordWrap(true);
    counts_label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(counts_label);
    preview_view = new QTableView;
    preview_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    preview_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    preview_view->verticalHeader()->hide();
    layout->addWidget(preview_view, 1);
    auto* hint = new QLabel(QStringLiteral("标为红色的格子有问题，把鼠标停在上面可以看到原因。日期认不出的行不会导入，"
                                           "双击它的日期可以改正。与已有记录相同的行不会重复导入。"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    return page;
}

void ImportDialog::load_sheet(int index)
{
    SheetTable table;
    try {
        table = source_.sheet(index);
    } catch (const StoreError& error) {
        PlainMessageBox::critical(this, error.description());
        if (plan_)
            sheet_combo->setCurrentIndex(sheet_combo->findText(plan_->table().sheet));
        return;
    }
    QString about = QStringLiteral("文件：%1").arg(shown_path(source_.path));
    if (!table.encoding.isEmpty())
        about += QStringLiteral("\n编码：%1").arg(table.encoding);
    about += QStringLiteral("\n共 %1 行记录").arg(table.rows.size() - 1);
    file_label->setText(about);
    std::vector<ColumnTarget> mapping;
    for (const QString& caption : table.rows.front())
        mapping.push_back(CaptionMatch::target_of(caption));
    plan_ = std::make_unique<ImportPlan>(std::move(table), std::move(mapping), children_, records_of_);
    fill_mapping();
    go_to(0);
}

void ImportDialog::fill_mapping()
{
    const SheetTable& table = plan_->table();
    const QStringList& captions = table.rows.front();
    mapping_table->setRowCount(captions.size());
    for (int column = 0; column < captions.size(); ++column) {
        mapping_table->setItem(column, 0, fixed_item(SheetTable::column_letters(column)));
        mapping_table->setItem(column, 1, fixed_item(captions[column]));
        mapping_table->setItem(column, 2, fixed_item(examples_of(table, column)));
        auto* combo = new QComboBox;
        use_readable_popup(combo);
        for (const ColumnTarget& target : CaptionMatch::choices())
            combo->addItem(CaptionMatch::label(target));
        const auto& choices = CaptionMatch::choices();
        const ColumnTarget current = plan_->mapping()[static_cast<std::size_t>(column)];
        combo->setCurrentIndex(static_cast<int>(std::find(choices.begin(), choices.end(), current) - choices.begin()));
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ImportDialog::update_mapping_hint);
        mapping_table->setCellWidget(column, TARGET_COLUMN, combo);
    }
    fit_rows_to_editors(mapping_table);
    mapping_table->resizeColumnsToContents();
    mapping_table->setColumnWidth(TARGET_COLUMN, std::max(mapping_table->columnWidth(TARGET_COLUMN), 220));
    mapping_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    update_mapping_hint();
}

std::vector<ColumnTarget> ImportDialog::chosen_mapping() const
{
    std::vector<ColumnTarget> mapping;
    for (int row = 0; row < mapping_table->rowCount(); ++row) {
        const auto* combo = qobject_cast<QComboBox*>(mapping_table->cellWidget(row, TARGET_COLUMN));
        mapping.push_back(CaptionMatch::choices().at(static_cast<std::size_t>(combo->currentIndex())));
    }
    return mapping;
}

void ImportDialog::update_mapping_hint()
{
    const std::vector<ColumnTarget> mapping = chosen_mapping();
    QStringList twice;
    QStringList unknown;
    for (std::size_t i = 0; i < mapping.size(); ++i) {
        if (mapping[i].kind == ColumnTarget::Kind::ignored) {
            unknown.append(SheetTable::column_letters(static_cast<int>(i)));
            continue;
        }
        if (std::count(mapping.begin(), mapping.end(), mapping[i]) > 1 && !twice.contains(CaptionMatch::label(mapping[i])))
            twice.append(CaptionMatch::label(mapping[i]));
    }
    const bool has_date = std::count(mapping.begin(), mapping.end(), ColumnTarget::field(QStringLiteral("date"))) > 0;
    QString hint;
    if (!has_date)
        hint += QStringLiteral("请为“检查日期”选一列：没有日期的记录无法导入。\n");
    if (!twice.isEmpty())
        hint += QStringLiteral("这几项选了不止一列，请只留一列：%1\n").arg(twice.join(QStringLiteral("、")));
    if (!unknown.isEmpty())
        hint += QStringLiteral("不导入的列：%1").arg(unknown.join(QStringLiteral("、")));
    mapping_hint->setText(hint.trimmed());
    next_button->setEnabled(has_date && twice.isEmpty());
}

void ImportDialog::fill_children()
{
    const std::vector<ImportPlan::FileChild>& file_children = plan_->file_children();
    ChildListModel children_model;
    children_model.refill(children_);
    children_table->setRowCount(static_cast<int>(file_children.size()));
    for (std::size_t i = 0; i < file_children.size(); ++i) {
        const int row = static_cast<int>(i);
        const ImportPlan::FileChild& file_child = file_children[i];
        QString named = file_child.name.isEmpty() && file_child.id.isEmpty() ? QStringLiteral("（文件中没有孩子姓名）") : file_child.name;
        if (!file_child.birthday.isEmpty())
            named += QStringLiteral("（%1）").arg(file_child.birthday);
        children_table->setItem(row, 0, fixed_item(named));
        children_table->setItem(row, 1, fixed_item(QString::number(file_child.rows)));

        Choice choice = plan_->choices()[i];
        if (choice.kind == Choice::Kind::unresolved && choice.candidates.empty() && !plan_->names_children()) {
            // The whole sheet: for the child chosen in the window, at first.
            const bool known = std::any_of(children_.begin(), children_.end(), [this](const Child& child) {
                return child.id() == current_child_id_;
            });
            if (known) {
                choice.kind = Choice::Kind::existing;
                choice.child_id = current_child_id_;
            } else if (children_.empty()) {
                choice = plan_->new_child_for(i);
            }
            plan_->choose(i, choice);
        }
        auto* combo = new QComboBox;
        use_readable_popup(combo);
        combo->addItem(QStringLiteral("请选择…"), QString());
        // The children as every selector of the program shows them, by id.
        for (int k = 0; k < children_model.rowCount(); ++k) {
            const QModelIndex entry = children_model.index(k);
            const QString id = entry.data(ChildListModel::ID_ROLE).toString();
            const bool candidate = std::find(choice.candidates.begin(), choice.candidates.end(), id) != choice.candidates.end();
            combo->addItem(entry.data().toString() + (candidate ? QStringLiteral("  ← 同名") : QString()), id);
        }
        combo->addItem(QStringLiteral("新建孩子"), NEW_CHILD);
        if (choice.kind == Choice::Kind::existing)
            combo->setCurrentIndex(combo->findData(choice.child_id));
        else if (choice.kind == Choice::Kind::new_child)
            combo->setCurrentIndex(combo->count() - 1);
        children_table->setCellWidget(row, CHOICE_COLUMN, combo);

        auto* name = new QLineEdit(choice.kind == Choice::Kind::new_child ? choice.name : file_child.name);
        name->setPlaceholderText(QStringLiteral("请输入孩子姓名"));
        auto* gender = new QComboBox;
        use_readable_popup(gender);
        gender->addItems({QStringLiteral("请选择"), QStringLiteral("男"), QStringLiteral("女")});
        gender->setCurrentIndex(std::max(0, gender->findText(file_child.gender)));
        auto* birthday = new QLineEdit(ImportDates::date_of(file_child.birthday) ? file_child.birthday : QString());
        birthday->setPlaceholderText(QStringLiteral("如 2016-03-15"));
        children_table->setCellWidget(row, NAME_COLUMN, name);
        children_table->setCellWidget(row, GENDER_COLUMN, gender);
        children_table->setCellWidget(row, BIRTHDAY_COLUMN, birthday);

        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i]() { child_choice_changed(i); });
        connect(name, &QLineEdit::textChanged, this, [this, i]() { child_choice_changed(i); });
        connect(gender, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i]() { child_choice_changed(i); });
        connect(birthday, &QLineEdit::textChanged, this, [this, i]() { child_choice_changed(i); });
        child_choice_changed(i);
    }
    fit_rows_to_editors(children_table);
    children_table->resizeColumnsToContents();
    children_table->setColumnWidth(GENDER_COLUMN, std::max(children_table->columnWidth(GENDER_COLUMN), 110));
    children_table->horizontalHeader()->setSectionResizeMode(CHOICE_COLUMN, QHeaderView::Stretch);
    children_hint->setVisible(true);
    update_children_hint();
}

void ImportDialog::child_choice_changed(int file_child)
{
    const auto index = static_cast<std::size_t>(file_child);
    const auto* combo = qobject_cast<QComboBox*>(children_table->cellWidget(file_child, CHOICE_COLUMN));
    auto* name = qobject_cast<QLineEdit*>(children_table->cellWidget(file_child, NAME_COLUMN));
    auto* gender = qobject_cast<QComboBox*>(children_table->cellWidget(file_child, GENDER_COLUMN));
    auto* birthday = qobject_cast<QLineEdit*>(children_table->cellWidget(file_child, BIRTHDAY_COLUMN));
    const QString picked = combo->currentData().toString();
    Choice choice;
    choice.candidates = plan_->choices()[index].candidates;
    if (picked == NEW_CHILD) {
        choice = plan_->new_child_for(index);
        choice.candidates = plan_->choices()[index].candidates;
        choice.name = name->text();
        choice.gender = gender->currentIndex() > 0 ? gender->currentText() : QString();
        const auto date = ImportDates::date_of(birthday->text());
        choice.birthday = date ? QLocale::c().toString(date->date, DATE_FORMAT) : QString();
    } else if (!picked.isEmpty()) {
        choice.kind = Choice::Kind::existing;
        choice.child_id = picked;
    }
    for (QWidget* editor : {static_cast<QWidget*>(name), static_cast<QWidget*>(gender), static_cast<QWidget*>(birthday)})
        editor->setEnabled(picked == NEW_CHILD);
    plan_->choose(index, choice);
    update_children_hint();
}

void ImportDialog::update_children_hint()
{
    QStringList lines;
    bool ready = true;
    for (int row = 0; row < children_table->rowCount(); ++row) {
        const Choice& choice = plan_->choices()[static_cast<std::size_t>(row)];
        const auto* birthday = qobject_cast<QLineEdit*>(children_table->cellWidget(row, BIRTHDAY_COLUMN));
        if (!birthday || !children_table->item(row, 0))
            return; // still being filled
        const QString named = children_table->item(row, 0)->text();
        if (choice.kind == Choice::Kind::unresolved) {
            ready = false;
            lines.append(choice.candidates.size() > 1
                             ? QStringLiteral("“%1”：有 %2 个孩子叫这个名字，请选择是哪一个，或新建孩子。").arg(named).arg(choice.candidates.size())
                         : choice.candidates.size() == 1
                             ? QStringLiteral("“%1”：已有同名的孩子，但出生日期不同，请选择是不是同一个孩子。").arg(named)
                             : QStringLiteral("%1：请选择这些记录是谁的。").arg(named));
        } else if (choice.kind == Choice::Kind::new_child) {
            if (choice.name.trimmed().isEmpty())
                lines.append(QStringLiteral("%1：请输入新孩子的姓名。").arg(named));
            if (choice.gender.isEmpty())
                lines.append(QStringLiteral("%1：请选择新孩子的性别。").arg(named));
            if (!birthday->text().trimmed().isEmpty() && choice.birthday.isEmpty()) {
                lines.append(QStringLiteral("%1：认不出出生日期 “%2”。").arg(named, birthday->text()));
                ready = false;
            }
            ready = ready && choice.ready();
        }
    }
    children_hint->setText(lines.join(QLatin1Char('\n')));
    if (steps->currentIndex() == 1)
        next_button->setEnabled(ready);
}

bool ImportDialog::evaluate()
{
    ImportProgress progress(this, QStringLiteral("正在整理 %1 行记录……").arg(plan_->table().rows.size() - 1),
                            static_cast<int>(plan_->table().rows.size()) - 1);
    try {
        return plan_->evaluate([&progress](int done, int total) { return progress.advance(done, total); });
    } catch (const StoreError& error) {
        PlainMessageBox::critical(this, error.description());
        return false;
    }
}

void ImportDialog::correct_date(std::size_t row, const QString& text)
{
    plan_->correct_date(row, text);
    if (evaluate()) {
        preview_model_->refresh();
        update_counts();
    }
}

void ImportDialog::update_counts()
{
    const ImportPlan::Counts counts = plan_->counts();
    counts_label->setText(QStringLiteral("新记录 %1 条，重复 %2 条（不导入），跳过 %3 条（日期认不出）")
                              .arg(counts.fresh)
                              .arg(counts.duplicate)
                              .arg(counts.skipped));
    import_button->setEnabled(counts.fresh > 0 && counts.waiting == 0);
}

void ImportDialog::go_to(int step)
{
    step = std::clamp(step, 0, steps->count() - 1);
    steps->setCurrentIndex(step);
    step_label->setText(STEP_TITLES.value(step));
    back_button->setVisible(step > 0);
    next_button->setVisible(step < 2);
    import_button->setVisible(step == 2);
    sheet_combo->setEnabled(step == 0);
    if (step == 0)
        update_mapping_hint();
    if (step == 1)
        update_children_hint();
}

void ImportDialog::next()
{
    const int step = steps->currentIndex();
    if (step == 0) {
        plan_->set_mapping(chosen_mapping());
        fill_children();
        go_to(1);
        return;
    }
    if (!evaluate())
        return; // cancelled: nothing changes, the parent is back where they were
    if (!preview_model_) {
        preview_model_ = new ImportPreviewModel(*plan_, [this](std::size_t row, const QString& text) { correct_date(row, text); }, this);
        preview_view->setModel(preview_model_);
    } else {
        preview_model_->refresh();
    }
    preview_view->resizeColumnsToContents();
    update_counts();
    go_to(2);
}

void ImportDialog::confirm()
{
    const ImportPlan::Counts counts = plan_->counts();
    int new_children = 0;
    for (const Choice& choice : plan_->choices())
        new_children += choice.kind == Choice::Kind::new_child ? 1 : 0;
    QString question = QStringLiteral("要导入 %1 条新记录吗？").arg(counts.fresh);
    if (new_children > 0)
        question += QStringLiteral("\n会新建 %1 个孩子。").arg(new_children);
    if (counts.duplicate + counts.skipped > 0)
        question += QStringLiteral("\n%1 条重复、%2 条跳过的不会导入。").arg(counts.duplicate).arg(counts.skipped);
    question += QStringLiteral("\n\n导入之前，现在的数据会先自动备份到数据文件夹旁边名为 “Kelvaro备份-日期-时间-导入前” 的文件夹里。");
    if (PlainMessageBox::question(this, question) == QMessageBox::Yes)
        accept();
}
