#include "report/growth_report_dialog.h"

#include "compute/growth.h"
#include "compute/growth_text.h"
#include "growth_view/growth_charts.h"
#include "growth_view/growth_table.h"
#include "report/age_chart_widget.h"
#include "store/clock.h"
#include "store/field_text.h"
#include "store/store_error.h"
#include "ui/error_reporter.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
const QString BIRTHDAY_NEEDED = QStringLiteral("没有可用的出生日期：年龄、成长曲线和与同龄参考的比较需要正确的出生日期，"
                                               "请在“孩子管理”中填写。");

QLabel* text_label(const QString& sheet = QString())
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText); // names and values are the user's own text
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (!sheet.isEmpty())
        label->setStyleSheet(sheet);
    return label;
}

QLabel* section_title(const QString& text)
{
    QLabel* label = text_label(QStringLiteral("font-size: 16px; font-weight: bold; color: #333; padding-top: 8px;"));
    label->setText(text);
    return label;
}

QString header_text(const Child& child, const QDate& today)
{
    const std::optional<QString> birthday = field_text(child, "birthday");
    const QDate born = birthday ? QDate::fromString(*birthday, DATE_FORMAT) : QDate();
    const auto shown = [&child](const char* key) {
        const QString text = field_text_or(child, key, QString());
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    return QStringLiteral("姓名: %1    性别: %2    生日: %3    今天年龄: %4")
        .arg(shown("name"), shown("gender"), shown("birthday"), age_text(completed_age(born, today)));
}

} // namespace

GrowthReportDialog::GrowthReportDialog(QWidget* parent, const QString& child_name)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("成长报告"));
    setMinimumSize(900, 600);
    // Roomy where the screen allows, but never taller than a laptop's.
    const QScreen* shown_on = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = shown_on ? shown_on->availableSize() * 0.92 : QSize(1180, 860);
    resize(std::min(1180, room.width()), std::min(860, room.height()));
    setStyleSheet(STYLE_SHEET);
    init_ui();
    fill_child_combo(child_name);
    connect(child_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this]() { load_report(); });
    load_report();
}

void GrowthReportDialog::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* selector_row = new QHBoxLayout;
    selector_row->addWidget(new QLabel(QStringLiteral("选择孩子:")));
    child_combo = new QComboBox;
    use_readable_popup(child_combo);
    child_combo->setMinimumWidth(200);
    selector_row->addWidget(child_combo);
    selector_row->addStretch();
    layout->addLayout(selector_row);

    no_children_label = text_label(QStringLiteral("color: #999; font-size: 16px; padding: 40px;"));
    no_children_label->setText(QStringLiteral("请先添加孩子"));
    no_children_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(no_children_label);

    report_scroll_ = new QScrollArea;
    report_scroll_->setWidgetResizable(true);
    report_scroll_->setFrameShape(QFrame::NoFrame);
    report_widget = init_report_widget();
    report_scroll_->setWidget(report_widget);
    layout->addWidget(report_scroll_, 1);

    auto* button_row = new QHBoxLayout;
    button_row->addStretch();
    auto* close_button = new QPushButton(QStringLiteral("关闭"));
    close_button->setFixedWidth(120);
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    button_row->addWidget(close_button);
    layout->addLayout(button_row);
}

QWidget* GrowthReportDialog::init_report_widget()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(10);
    header_label = text_label(QStringLiteral("font-size: 15px; font-weight: bold; color: #333;"));
    birthday_note_label = text_label(QStringLiteral("color: #e67e22;"));
    birthday_note_label->setText(BIRTHDAY_NEEDED);
    layout->addWidget(header_label);
    layout->addWidget(birthday_note_label);

    layout->addWidget(section_title(QStringLiteral("检查记录")));
    exam_table = new QTableWidget(0, growth_table_headers().size());
    exam_table->setHorizontalHeaderLabels(growth_table_headers());
    exam_table->verticalHeader()->setVisible(false);
    exam_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    exam_table->setSelectionMode(QAbstractItemView::NoSelection);
    exam_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(exam_table);

    charts_widget = new QWidget;
    auto* charts_layout = new QHBoxLayout(charts_widget);
    charts_layout->setContentsMargins(0, 0, 0, 0);
    axial_chart = new AgeChartWidget;
    se_chart = new AgeChartWidget;
    charts_layout->addWidget(axial_chart);
    charts_layout->addWidget(se_chart);
    layout->addWidget(section_title(QStringLiteral("成长曲线")));
    layout->addWidget(charts_widget);

    layout->addWidget(section_title(QStringLiteral("变化评估")));
    assessment_label = text_label();
    layout->addWidget(assessment_label);
    next_check_label = text_label(QStringLiteral("font-weight: bold;"));
    layout->addWidget(next_check_label);

    layout->addWidget(section_title(QStringLiteral("参考依据")));
    sources_label = text_label(QStringLiteral("color: #666;"));
    QStringList numbered;
    for (const QString& source : reference_sources())
        numbered << QStringLiteral("%1. %2").arg(numbered.size() + 1).arg(source);
    sources_label->setText(numbered.join(QLatin1Char('\n')));
    layout->addWidget(sources_label);

    disclaimer_label = text_label(QStringLiteral("color: #e74c3c; font-weight: bold; padding-top: 8px;"));
    disclaimer_label->setText(DISCLAIMER);
    layout->addWidget(disclaimer_label);
    layout->addStretch();
    return content;
}

void GrowthReportDialog::fill_child_combo(const QString& child_name)
{
    std::vector<Child> children;
    try {
        children = ChildManager::get_children();
    } catch (const StoreError& error) {
        registry_failed_ = true;
        show_failure(QStringLiteral("孩子名单读取失败，请检查数据文件"), error.description());
        return;
    }
    // Each entry keeps its child's id, so two children of the same name each
    // get their own report.
    int initial = -1;
    for (const Child& child : children) {
        const QString name = field_text_or(child, "name", QString());
        if (initial < 0 && name == child_name)
            initial = child_combo->count();
        child_combo->addItem(name, field_text_or(child, "id", QString()));
    }
    child_combo->setCurrentIndex(initial >= 0 ? initial : 0);
}

void GrowthReportDialog::load_report()
{
    const bool has_children = child_combo->count() > 0;
    child_combo->setEnabled(has_children);
    no_children_label->setVisible(!has_children && !registry_failed_);
    report_scroll_->setVisible(has_children || registry_failed_);
    if (!has_children)
        return;

    const QString child_id = child_combo->currentData().toString();
    std::optional<Child> chosen;
    try {
        for (const Child& child : ChildManager::get_children()) {
            if (!chosen && field_text_or(child, "id", QString()) == child_id)
                chosen = child;
        }
    } catch (const StoreError& error) {
        show_failure(QStringLiteral("孩子名单读取失败，请检查数据文件"), error.description());
        return;
    }
    if (!chosen) {
        show_failure(QStringLiteral("这个孩子已不在孩子名单中"), QString());
        return;
    }
    std::vector<Record> records;
    try {
        records = RecordManager::get_records(child_id);
    } catch (const StoreError& error) {
        show_failure(QStringLiteral("检查记录读取失败，请检查数据文件"), error.description());
        return;
    }
    show_report(*chosen, records);
}

void GrowthReportDialog::show_report(const Child& child, const std::vector<Record>& records)
{
    const QDate today = Clock::now().date();
    const std::optional<QString> birthday = field_text(child, "birthday");
    const GrowthReport report = growth_report(birthday, records, today);
    const bool has_birthday = birthday && QDate::fromString(*birthday, DATE_FORMAT).isValid();

    report_scroll_->verticalScrollBar()->setValue(0);
    header_label->setText(header_text(child, today));
    header_label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #333;"));
    birthday_note_label->setVisible(!has_birthday);
    fill_exam_table(growth_table_rows(report));
    charts_widget->setVisible(has_birthday);
    axial_chart->set_chart(axial_length_chart(report));
    se_chart->set_chart(spherical_equivalent_chart(report));
    assessment_label->setText(assessment_line(report.assessment[RIGHT], RIGHT) + QLatin1Char('\n')
                              + assessment_line(report.assessment[LEFT], LEFT));
    next_check_label->setText(next_check_text(report.next_check));
    for (QWidget* part : std::initializer_list<QWidget*>{exam_table, assessment_label, next_check_label})
        part->setVisible(true);
}

void GrowthReportDialog::fill_exam_table(const QList<QStringList>& rows)
{
    exam_table->clearContents();
    exam_table->setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            auto* item = new QTableWidgetItem(rows[row][column]);
            item->setTextAlignment(Qt::AlignCenter);
            exam_table->setItem(row, column, item);
        }
    }
    exam_table->resizeColumnsToContents();
    exam_table->resizeRowsToContents();
    // The whole table shows at once; the report scrolls as one page.
    int height = exam_table->horizontalHeader()->height() + 2 * exam_table->frameWidth();
    for (int row = 0; row < exam_table->rowCount(); ++row)
        height += exam_table->rowHeight(row);
    // Room for the horizontal scroll bar that a narrow window brings.
    height += exam_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, exam_table);
    exam_table->setFixedHeight(height);
}

// A file that cannot be read is told in the "错误" box; the window says what
// is missing instead of showing a report of nothing.
void GrowthReportDialog::show_failure(const QString& what, const QString& description)
{
    header_label->setText(what);
    header_label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #e74c3c;"));
    for (QWidget* part : std::initializer_list<QWidget*>{birthday_note_label, exam_table, charts_widget,
                                                         assessment_label, next_check_label})
        part->setVisible(false);
    if (description.isEmpty())
        return;
    // Until the window is on screen, the box belongs to the window that opened it.
    ErrorReporter(isVisible() ? this : parentWidget()).report(description);
}
