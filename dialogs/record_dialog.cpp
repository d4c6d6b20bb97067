#include "dialogs/record_dialog.h"

#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"
#include "store/clock.h"
#include "store/field_text.h"
#include "store/store_error.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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

#include <limits>

namespace {

const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
const QString TIME_FORMAT = QStringLiteral("HH:mm");
const QString LIGHT_BLUE_GROUP = QStringLiteral("QGroupBox { background-color: #f0f7ff; border-color: #d4e6ff; }");
const QString GREY_BUTTON = QStringLiteral("QPushButton { background-color: #f0f0f0; color: #666; } "
                                           "QPushButton:hover { background-color: #e0e0e0; }");

// The grids of right/left pairs: caption over 2 columns, each eye over 3.
constexpr int CAPTION_COLUMN = 0;
constexpr int CAPTION_SPAN = 2;
constexpr int RIGHT_COLUMN = 2;
constexpr int LEFT_COLUMN = 5;
constexpr int EYE_SPAN = 3;

const QStringList CORRECTION_METHODS = {
    QStringLiteral("请选择矫正方式"), QStringLiteral("框架眼镜"), QStringLiteral("隐形眼镜"),
    QStringLiteral("角膜塑形镜"),     QStringLiteral("未矫正"),
};

const QString SE_EXPLANATION =
    QStringLiteral("等效球镜度(SE) = 球镜度 + 1/2柱镜度\n"
                   "例如：某学生球镜度数为+0.50D，柱镜度数为-3.00D，则该生的SE = +0.50 + 1/2×(-3.00) = -1.00D");

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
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
}

void RecordDialog::init_ui()
{
    auto* layout = new QVBoxLayout(this);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setSpacing(15);

    content_layout->addWidget(build_common_group());
    record_tabs = new QTabWidget;
    record_tabs->addTab(build_refraction_page(), QStringLiteral("验光单"));
    record_tabs->addTab(build_biometry_page(), QStringLiteral("生物测量数据"));
    content_layout->addWidget(record_tabs);
    content_layout->addWidget(build_notes_group());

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
}

QGroupBox* RecordDialog::build_common_group()
{
    auto* group = light_blue_group(QStringLiteral("公共信息"));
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

    grid->addWidget(new QLabel(QStringLiteral("检查日期:")), 0, 0);
    grid->addWidget(date_input, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("检查时间:")), 0, 2);
    grid->addWidget(time_input, 0, 3);

    location_input = add_text_input(QStringLiteral("location"), QStringLiteral("请输入检查地点"));
    doctor_input = add_text_input(QStringLiteral("doctor"), QStringLiteral("请输入检查医生"));
    grid->addWidget(new QLabel(QStringLiteral("检查地点:")), 1, 0);
    grid->addWidget(location_input, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("检查医生:")), 2, 0);
    grid->addWidget(doctor_input, 2, 1, 1, 3);
    return group;
}

QWidget* RecordDialog::build_refraction_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    // Row 0 of the acuity grid belongs to the correction method, so its
    // right/left header moves down to row 1.
    QGroupBox* acuity = build_eye_group(QStringLiteral("视力数据 (Visual Acuity)"), 1,
                                        {
                                            {"裸眼远视力", "naked", &RecordDialog::naked_right, "如：4.6",
                                             &RecordDialog::naked_left, "如：4.8"},
                                            {"戴镜远视力", "corrected", &RecordDialog::corrected_right, "如：5.0",
                                             &RecordDialog::corrected_left, "如：5.0"},
                                        });
    correction_combo = new QComboBox;
    correction_combo->setEditable(false);
    correction_combo->addItems(CORRECTION_METHODS);
    use_readable_popup(correction_combo);
    auto* acuity_grid = static_cast<QGridLayout*>(acuity->layout());
    acuity_grid->addWidget(new QLabel(QStringLiteral("矫正方式:")), 0, 0, 1, 4);
    acuity_grid->addWidget(correction_combo, 0, 4, 1, 4);
    layout->addWidget(acuity);

    layout->addWidget(build_eye_group(
        QStringLiteral("验光数据 (Refraction)"), 0,
        {
            {"球镜 (S)", "sphere", &RecordDialog::sphere_right, "-1.25", &RecordDialog::sphere_left, "+0.50"},
            {"柱镜 (C)", "cylinder", &RecordDialog::cylinder_right, "-0.50", &RecordDialog::cylinder_left, "-0.75"},
            {"轴位 (A)", "axis", &RecordDialog::axis_right, "0-180", &RecordDialog::axis_left, "0-180"},
        }));
    layout->addWidget(build_eye_group(
        QStringLiteral("眼压数据 (Intraocular Pressure)"), 0,
        {
            {"眼压 (IOP)", "iop", &RecordDialog::iop_right, "mmHg", &RecordDialog::iop_left, "mmHg"},
        }));

    auto* pd_row = new QHBoxLayout;
    pd_input = add_text_input(QStringLiteral("pd"), QStringLiteral("请输入瞳距 (mm)"));
    pd_row->addWidget(new QLabel(QStringLiteral("瞳距 (PD):")));
    pd_row->addWidget(pd_input);
    pd_row->addStretch();
    layout->addLayout(pd_row);
    return page;
}

QWidget* RecordDialog::build_biometry_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(build_eye_group(
        QStringLiteral("生物测量数据"), 0,
        {
            {"眼轴长(AXL)", "axl", &RecordDialog::axl_right, "mm", &RecordDialog::axl_left, "mm"},
            {"角膜曲率(K1)", "k1", &RecordDialog::k1_right, "D", &RecordDialog::k1_left, "D"},
            {"角膜曲率(K2)", "k2", &RecordDialog::k2_right, "D", &RecordDialog::k2_left, "D"},
            {"角膜散光(ΔK)", "delta_k", &RecordDialog::delta_k_right, "D", &RecordDialog::delta_k_left, "D"},
            {"白到白(WTW)", "wtw", &RecordDialog::wtw_right, "mm", &RecordDialog::wtw_left, "mm"},
            {"瞳孔直径(PD)", "pd_bio", &RecordDialog::pd_bio_right, "mm", &RecordDialog::pd_bio_left, "mm"},
            {"中央角膜厚度(CCT)", "cct", &RecordDialog::cct_right, "μm", &RecordDialog::cct_left, "μm"},
            {"视网膜厚度(RT)", "rt", &RecordDialog::rt_right, "μm", &RecordDialog::rt_left, "μm"},
        }));
    layout->addStretch();
    return page;
}

QGroupBox* RecordDialog::build_eye_group(const QString& title, int header_row, std::initializer_list<EyeRow> rows)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    grid->setSpacing(8);
    grid->addWidget(new QLabel, header_row, CAPTION_COLUMN);
    grid->addWidget(new QLabel(QStringLiteral("右眼")), header_row, RIGHT_COLUMN, 1, EYE_SPAN);
    grid->addWidget(new QLabel(QStringLiteral("左眼")), header_row, LEFT_COLUMN, 1, EYE_SPAN);

    int row = header_row + 1;
    for (const EyeRow& eye_row : rows) {
        const QString key = QString::fromLatin1(eye_row.key);
        this->*eye_row.right = add_text_input(key + QStringLiteral("_right"), utf8(eye_row.right_hint));
        this->*eye_row.left = add_text_input(key + QStringLiteral("_left"), utf8(eye_row.left_hint));
        grid->addWidget(new QLabel(utf8(eye_row.caption)), row, CAPTION_COLUMN, 1, CAPTION_SPAN);
        grid->addWidget(this->*eye_row.right, row, RIGHT_COLUMN, 1, EYE_SPAN);
        grid->addWidget(this->*eye_row.left, row, LEFT_COLUMN, 1, EYE_SPAN);
        ++row;
    }
    return group;
}

void RecordDialog::follow_form_order_with_tab()
{
    // Qt tabs in the order widgets joined the window; the correction method
    // joins its grid after the acuity rows below it.
    const QList<QWidget*> form_order = {
        date_input, time_input, location_input, doctor_input, record_tabs->tabBar(),
        correction_combo, naked_right, naked_left, corrected_right, corrected_left,
        sphere_right, sphere_left, cylinder_right, cylinder_left, axis_right, axis_left,
        iop_right, iop_left, pd_input,
        axl_right, axl_left, k1_right, k1_left, k2_right, k2_left, delta_k_right, delta_k_left,
        wtw_right, wtw_left, pd_bio_right, pd_bio_left, cct_right, cct_left, rt_right, rt_left,
        notes_input,
    };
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
    return input;
}

QGroupBox* RecordDialog::build_notes_group()
{
    auto* group = new QGroupBox(QStringLiteral("备注"));
    auto* layout = new QVBoxLayout(group);
    notes_input = new QTextEdit;
    // Pasted formatting would be lost on saving anyway: only the plain text is stored.
    notes_input->setAcceptRichText(false);
    notes_input->setPlaceholderText(QStringLiteral("请输入备注信息"));
    notes_input->setMaximumHeight(80);
    layout->addWidget(notes_input);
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
    connect(submit_button, &QPushButton::clicked, this, [this]() { save(); });
    connect(cancel_button, &QPushButton::clicked, this, [this]() { reject(); });
    buttons->addWidget(submit_button);
    buttons->addWidget(cancel_button);
    return buttons;
}

void RecordDialog::load_record()
{
    // Whatever does not parse keeps the value the form was built with.
    const QDate date = QLocale::c().toDate(field_text_or(*record, "date", QString()), DATE_FORMAT);
    if (date.isValid())
        date_input->setDate(date);
    const QString time_text = field_text_or(*record, "time", QString());
    const QTime time = QLocale::c().toTime(time_text, TIME_FORMAT);
    if (!time_text.isEmpty() && time.isValid())
        time_input->setTime(time);
    const int method = correction_combo->findText(field_text_or(*record, "correction_method", CORRECTION_METHODS.first()),
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
    correction_combo->setCurrentIndex(method >= 0 ? method : 0);

    for (const QString& key : RecordManager::field_keys()) {
        if (QLineEdit* input = text_inputs.value(key))
            input->setText(field_text_or(*record, key.toStdString(), QString()));
    }
    notes_input->setPlainText(field_text_or(*record, "notes", QString()));
    // The free texts only: a date, time or choice the form cannot show is
    // saved as the form shows it, as the user sees it.
    for (const QString& key : RecordManager::field_keys()) {
        if (text_inputs.contains(key) || key == QLatin1String("notes"))
            filled_from_record.remember(key.toStdString(), shown_text(key));
    }
}

QString RecordDialog::shown_text(const QString& key) const
{
    if (key == QLatin1String("date"))
        return QLocale::c().toString(date_input->date(), DATE_FORMAT);
    if (key == QLatin1String("time"))
        return QLocale::c().toString(time_input->time(), TIME_FORMAT);
    if (key == QLatin1String("correction_method"))
        return correction_combo->currentText();
    if (key == QLatin1String("notes")) {
        // Line by line rather than toPlainText(), which turns a no-break
        // space into a plain one and U+2028 into a line feed.
        QStringList lines;
        for (QTextBlock block = notes_input->document()->begin(); block.isValid(); block = block.next())
            lines.append(block.text());
        return lines.join(QLatin1Char('\n'));
    }
    return text_inputs.value(key)->text();
}

Record RecordDialog::collected_fields() const
{
    Record fields = Record::object();
    for (const QString& key : RecordManager::field_keys()) {
        const std::string name = key.toStdString();
        fields[name] = record ? filled_from_record.kept_or_shown(*record, name, shown_text(key))
                              : shown_text(key).toStdString();
    }
    return fields;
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
