#include "dialogs/record_dialog.h"

#include "store/clock.h"
#include "store/date_formats.h"
#include "store/record_schema.h"
#include "store/store_error.h"
#include "store/stored_date.h"
#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"
#include "ui/window_fit.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QString LIGHT_BLUE_GROUP = QStringLiteral("QGroupBox { background-color: #f0f7ff; border-color: #d4e6ff; }");
const QString GREY_BUTTON = QStringLiteral("QPushButton { background-color: #f0f0f0; color: #666; } "
                                           "QPushButton:hover { background-color: #e0e0e0; }");

// The grids of right/left pairs: caption over 2 columns, each eye over 3.
constexpr int CAPTION_COLUMN = 0;
constexpr int CAPTION_SPAN = 2;
constexpr int RIGHT_COLUMN = 2;
constexpr int LEFT_COLUMN = 5;
constexpr int EYE_SPAN = 3;

// The group outside the tabs that holds when and where.
const QString COMMON_GROUP = QStringLiteral("公共信息");

const QString SE_EXPLANATION =
    QStringLiteral("等效球镜度(SE) = 球镜度 + 1/2柱镜度\n"
                   "例如：某学生球镜度数为+0.50D，柱镜度数为-3.00D，则该生的SE = +0.50 + 1/2×(-3.00) = -1.00D");

// A caption beside its input, as opposed to over a right/left pair.
QString form_caption(const RecordSchema::Field& field)
{
    return field.caption + QLatin1Char(':');
}

// The tabs of the form, in the order their fields come.
QStringList form_pages()
{
    QStringList pages;
    for (const RecordSchema::Field& field : RecordSchema::fields()) {
        if (!field.page.isEmpty() && !pages.contains(field.page))
            pages.append(field.page);
    }
    return pages;
}

QGroupBox* light_blue_group(const QString& title)
{
    auto* group = new QGroupBox(title);
    group->setStyleSheet(LIGHT_BLUE_GROUP);
    return group;
}

} // namespace

RecordDialog::RecordDialog(QWidget* parent, const QString& for_child, std::optional<Record> edited_record,
                           std::size_t edited_row)
    : QDialog(parent)
    , child_id(for_child)
    , record(std::move(edited_record))
    , record_row(edited_row)
{
    setWindowTitle(record ? QStringLiteral("修改检查数据") : QStringLiteral("视力检查数据录入"));
    setMinimumSize(650, 600);
    setMaximumSize(650, 800);
    setStyleSheet(STYLE_SHEET);
    init_ui();
    // On a small screen (1366×768 at 150 %) the form scrolls inside a window
    // that fits, so that 提交 and 取消 stay in reach.
    WindowFit::fit(*this);
}

void RecordDialog::init_ui()
{
    auto* layout = new QVBoxLayout(this);

    auto* scroll = new QScrollArea;
    form_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setSpacing(15);

    content_layout->addWidget(build_common_group());
    record_tabs = new QTabWidget;
    for (const QString& page : form_pages())
        record_tabs->addTab(build_page(page), page);
    content_layout->addWidget(record_tabs);
    content_layout->addWidget(build_notes_group());
    bind_named_inputs();

    auto* se_group = light_blue_group(QStringLiteral("等效球镜说明"));
    auto* se_layout = new QVBoxLayout(se_group);
    auto* se_label = new QLabel(SE_EXPLANATION);
    se_label->setWordWrap(true);
    se_label->setStyleSheet(QStringLiteral("color: #666; font-size: 12px; line-height: 1.5;"));
    se_layout->addWidget(se_label);
    content_layout->addWidget(se_group);

    scroll->setWidget(content);
    layout->addWidget(scroll);
    layout->addLayout(build_button_row());
    follow_form_order_with_tab();

    if (record)
        load_record();
    for (const QString& key : RecordSchema::stored_keys())
        opened_with.insert(key, shown_text(key));
}

QGroupBox* RecordDialog::build_common_group()
{
    auto* group = light_blue_group(COMMON_GROUP);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(10);

    // Date and time come from one reading of the clock, so a form opened just
    // before midnight does not pair the new day with the old day's time.
    const QDateTime built_at = Clock::now();
    date_input = new QDateEdit;
    date_input->setCalendarPopup(true);
    date_input->setDisplayFormat(DATE_FORMAT);
    date_input->setMinimumDate(QDate(100, 1, 1)); // the earliest Qt allows; its default, 1752, would rewrite older dates
    date_input->setDate(built_at.date());
    time_input = new QTimeEdit;
    time_input->setDisplayFormat(TIME_FORMAT);
    time_input->setTime(built_at.time());
    inputs.insert(QStringLiteral("date"), date_input);
    inputs.insert(QStringLiteral("time"), time_input);

    // Date and time share the first row; every other field has a row of its own.
    int row = 0;
    int column = 0;
    for (const Field& field : RecordSchema::fields()) {
        if (!field.page.isEmpty() || field.group != COMMON_GROUP)
            continue;
        const bool dated = field.kind == Field::Kind::date || field.kind == Field::Kind::time;
        QWidget* input = dated ? inputs.value(field.key) : add_text_input(field.key, field.placeholder);
        grid->addWidget(new QLabel(form_caption(field)), row, column);
        if (dated) {
            grid->addWidget(input, row, column + 1);
            column += 2;
        } else {
            grid->addWidget(input, row, 1, 1, 3);
            column = 4;
        }
        if (column >= 4) {
            ++row;
            column = 0;
        }
    }
    return group;
}

QWidget* RecordDialog::build_page(const QString& page)
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    const std::vector<Field>& fields = RecordSchema::fields();
    bool ends_with_group = false;
    for (auto first = fields.begin(); first != fields.end();) {
        if (first->page != page) {
            ++first;
            continue;
        }
        const auto last = std::find_if(first, fields.end(), [first](const Field& field) {
            return field.page != first->page || field.group != first->group;
        });
        if (first->group.isEmpty()) {
            for (auto field = first; field != last; ++field)
                layout->addLayout(build_single_row(*field));
        } else {
            layout->addWidget(build_eye_group(first->group, {first, last}));
        }
        ends_with_group = !first->group.isEmpty();
        first = last;
    }
    // Group boxes keep their height at the top of a page shorter than the other.
    if (ends_with_group)
        layout->addStretch();
    return widget;
}

QLayout* RecordDialog::build_single_row(const Field& field)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(form_caption(field)));
    row->addWidget(add_text_input(field.key, field.placeholder));
    row->addStretch();
    return row;
}

QGroupBox* RecordDialog::build_eye_group(const QString& title, const std::vector<Field>& fields)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(8);
    // A choice of the group goes above its right/left header, across the grid.
    int header_row = 0;
    for (const Field& field : fields) {
        if (field.kind != Field::Kind::choice)
            continue;
        auto* combo = new QComboBox;
        combo->setEditable(false);
        combo->addItems(field.choices);
        use_readable_popup(combo);
        inputs.insert(field.key, combo);
        grid->addWidget(new QLabel(form_caption(field)), header_row, 0, 1, 4);
        grid->addWidget(combo, header_row, 4, 1, 4);
        ++header_row;
    }
    grid->addWidget(new QLabel, header_row, CAPTION_COLUMN);
    grid->addWidget(new QLabel(QStringLiteral("右眼")), header_row, RIGHT_COLUMN, 1, EYE_SPAN);
    grid->addWidget(new QLabel(QStringLiteral("左眼")), header_row, LEFT_COLUMN, 1, EYE_SPAN);

    int row = header_row + 1;
    for (const Field& field : fields) {
        if (!field.eye_pair)
            continue;
        const QStringList keys = field.stored_keys();
        grid->addWidget(new QLabel(field.caption), row, CAPTION_COLUMN, 1, CAPTION_SPAN);
        grid->addWidget(add_text_input(keys[0], field.placeholder), row, RIGHT_COLUMN, 1, EYE_SPAN);
        grid->addWidget(add_text_input(keys[1], field.left_placeholder), row, LEFT_COLUMN, 1, EYE_SPAN);
        ++row;
    }
    return group;
}

void RecordDialog::bind_named_inputs()
{
    const auto line = [this](const char* key) { return text_inputs.value(QString::fromLatin1(key)); };
    correction_combo = qobject_cast<QComboBox*>(inputs.value(QStringLiteral("correction_method")));
    notes_input = qobject_cast<QTextEdit*>(inputs.value(QStringLiteral("notes")));
    location_input = line("location");
    doctor_input = line("doctor");
    pd_input = line("pd");
    const std::pair<const char*, std::pair<QLineEdit* RecordDialog::*, QLineEdit* RecordDialog::*>> pairs[] = {
        {"naked", {&RecordDialog::naked_right, &RecordDialog::naked_left}},
        {"corrected", {&RecordDialog::corrected_right, &RecordDialog::corrected_left}},
        {"sphere", {&RecordDialog::sphere_right, &RecordDialog::sphere_left}},
        {"cylinder", {&RecordDialog::cylinder_right, &RecordDialog::cylinder_left}},
        {"axis", {&RecordDialog::axis_right, &RecordDialog::axis_left}},
        {"iop", {&RecordDialog::iop_right, &RecordDialog::iop_left}},
        {"axl", {&RecordDialog::axl_right, &RecordDialog::axl_left}},
        {"k1", {&RecordDialog::k1_right, &RecordDialog::k1_left}},
        {"k2", {&RecordDialog::k2_right, &RecordDialog::k2_left}},
        {"delta_k", {&RecordDialog::delta_k_right, &RecordDialog::delta_k_left}},
        {"wtw", {&RecordDialog::wtw_right, &RecordDialog::wtw_left}},
        {"pd_bio", {&RecordDialog::pd_bio_right, &RecordDialog::pd_bio_left}},
        {"cct", {&RecordDialog::cct_right, &RecordDialog::cct_left}},
        {"rt", {&RecordDialog::rt_right, &RecordDialog::rt_left}},
    };
    for (const auto& [key, members] : pairs) {
        const QString name = QString::fromLatin1(key);
        this->*members.first = text_inputs.value(name + RecordSchema::RIGHT_SUFFIX);
        this->*members.second = text_inputs.value(name + RecordSchema::LEFT_SUFFIX);
    }
}

void RecordDialog::follow_form_order_with_tab()
{
    // The fields in their stored order, the tab bar before the first field on
    // a tab page: Qt would tab in the order widgets joined the window.
    QList<QWidget*> form_order;
    bool tabs_reached = false;
    for (const Field& field : RecordSchema::fields()) {
        if (!field.page.isEmpty() && !tabs_reached) {
            form_order.append(record_tabs->tabBar());
            tabs_reached = true;
        }
        for (const QString& key : field.stored_keys())
            form_order.append(inputs.value(key));
    }
    for (int i = 1; i < form_order.size(); ++i)
        setTabOrder(form_order[i - 1], form_order[i]);
}

QLineEdit* RecordDialog::add_text_input(const QString& key, const QString& placeholder)
{
    auto* input = new QLineEdit;
    input->setPlaceholderText(placeholder);
    // Qt's default of 32,767 characters would cut a longer stored text.
    input->setMaxLength(std::numeric_limits<int>::max());
    text_inputs.insert(key, input);
    inputs.insert(key, input);
    return input;
}

QGroupBox* RecordDialog::build_notes_group()
{
    const auto notes = std::find_if(RecordSchema::fields().begin(), RecordSchema::fields().end(),
                                    [](const Field& field) { return field.kind == Field::Kind::notes; });
    auto* group = new QGroupBox(notes->group);
    auto* layout = new QVBoxLayout(group);
    auto* input = new QTextEdit;
    // Pasted formatting would be lost on saving anyway: only the plain text is stored.
    input->setAcceptRichText(false);
    input->setPlaceholderText(notes->placeholder);
    input->setMaximumHeight(80);
    layout->addWidget(input);
    inputs.insert(notes->key, input);
    return group;
}

QLayout* RecordDialog::build_button_row()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* submit_button = new QPushButton(QStringLiteral("提交"));
    submit_button->setFixedWidth(120);
    auto* cancel_button = new QPushButton(QStringLiteral("取消"));
    cancel_button->setFixedWidth(120);
    cancel_button->setStyleSheet(GREY_BUTTON);
    // Neither is pressed by Enter: only a click, Space on the button itself,
    // or Ctrl+Enter submits.
    for (QPushButton* button : {submit_button, cancel_button}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(submit_button, &QPushButton::clicked, this, [this]() { save(); });
    connect(cancel_button, &QPushButton::clicked, this, [this]() { reject(); });
    buttons->addWidget(submit_button);
    buttons->addWidget(cancel_button);
    return buttons;
}

void RecordDialog::load_record()
{
    for (const Field& field : RecordSchema::fields()) {
        for (const QString& key : field.stored_keys())
            load_field(field, key, record->text_or(key.toStdString(), QString()));
    }
    // The free texts only: a date, time or choice the form cannot show is
    // saved as the form shows it, as the user sees it.
    for (const Field& field : RecordSchema::fields()) {
        if (!field.free_text())
            continue;
        for (const QString& key : field.stored_keys())
            filled_from_record.remember(key.toStdString(), shown_text(key));
    }
}

void RecordDialog::load_field(const Field& field, const QString& key, const QString& stored)
{
    // Whatever does not parse keeps the value the form was built with.
    switch (field.kind) {
    case Field::Kind::date: {
        const QDate date = stored_date(stored);
        if (date.isValid())
            date_input->setDate(date);
        break;
    }
    case Field::Kind::time: {
        const QTime time = stored_time(stored);
        if (time.isValid())
            time_input->setTime(time);
        break;
    }
    case Field::Kind::choice: {
        auto* combo = static_cast<QComboBox*>(inputs.value(key));
        const int chosen = combo->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(chosen >= 0 ? chosen : 0);
        break;
    }
    case Field::Kind::line:
        text_inputs.value(key)->setText(stored);
        break;
    case Field::Kind::notes:
        static_cast<QTextEdit*>(inputs.value(key))->setPlainText(stored);
        break;
    }
}

QString RecordDialog::shown_text(const QString& key) const
{
    const Field* field = RecordSchema::field_of(key);
    switch (field->kind) {
    case Field::Kind::date:
        return QLocale::c().toString(date_input->date(), DATE_FORMAT);
    case Field::Kind::time:
        return QLocale::c().toString(time_input->time(), TIME_FORMAT);
    case Field::Kind::choice:
        return static_cast<QComboBox*>(inputs.value(key))->currentText();
    case Field::Kind::notes: {
        // Line by line rather than toPlainText(), which turns a no-break
        // space into a plain one and U+2028 into a line feed.
        QStringList lines;
        const QTextDocument* document = static_cast<QTextEdit*>(inputs.value(key))->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            lines.append(block.text());
        return lines.join(QLatin1Char('\n'));
    }
    case Field::Kind::line:
        break;
    }
    return text_inputs.value(key)->text();
}

Record RecordDialog::collected_fields() const
{
    Record fields;
    for (const QString& key : RecordSchema::stored_keys()) {
        const std::string name = key.toStdString();
        fields.set_utf8(name, record ? filled_from_record.kept_or_shown(*record, name, shown_text(key))
                                     : shown_text(key).toStdString());
    }
    return fields;
}

bool RecordDialog::changed() const
{
    for (auto opened = opened_with.cbegin(); opened != opened_with.cend(); ++opened) {
        if (shown_text(opened.key()) != opened.value())
            return true;
    }
    return false;
}

void RecordDialog::reject()
{
    if (changed() && PlainMessageBox::question(this, QStringLiteral("放弃填写的内容吗？")) != QMessageBox::Yes)
        return;
    QDialog::reject();
}

void RecordDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        save();
        return;
    }
    // On to the next field of the Tab order, a date or time field left as a
    // whole rather than by its sections, and brought into view.
    focusNextChild();
    if (QWidget* field = focusWidget(); field && form_scroll->widget()->isAncestorOf(field))
        form_scroll->ensureWidgetVisible(field);
}

void RecordDialog::save()
{
    try {
        if (record)
            RecordManager::update_record(child_id, *record, record_row, collected_fields());
        else
            RecordManager::add_record(child_id, collected_fields());
    } catch (const StoreError& error) {
        // Nothing typed is lost: the form stays as it is for another try.
        PlainMessageBox::critical(this, QStringLiteral("保存失败: ") + error.description());
        return;
    }
    PlainMessageBox::information(this, QStringLiteral("记录保存成功！"));
    accept();
}
