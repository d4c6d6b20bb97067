#include "report/growth_report_dialog.h"

#include "care/care_dialog.h"
#include "child_list/child_list_model.h"
#include "compute/care_periods.h"
#include "compute/care_text.h"
#include "compute/growth.h"
#include "compute/growth_text.h"
#include "growth_view/growth_charts.h"
#include "growth_view/growth_table.h"
#include "report/age_chart_widget.h"
#include "report/care_periods_view.h"
#include "store/care_manager.h"
#include "store/clock.h"
#include "store/store_error.h"
#include "ui/error_reporter.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"
#include "ui/window_fit.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace {

const QString WARNING_SHEET = QStringLiteral("color: #e74c3c; font-weight: bold;");
const QString GAPS_SHEET = QStringLiteral("color: #b35900;");
// Compact cells and headings, so that all twelve columns fit a laptop's width.
const QString TABLE_SHEET = QStringLiteral("QTableWidget { font-size: 13px; } QTableWidget::item { padding: 2px 3px; } "
                                           "QHeaderView::section { padding: 3px 3px; font-size: 12px; }");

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
    const auto shown = [&child](const char* key) {
        const QString text = child.text_or(key, QString());
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    return QStringLiteral("姓名: %1    性别: %2    生日: %3    当前年龄: %4")
        .arg(shown("name"), shown("gender"), shown("birthday"), age_text(completed_age(child.birthday(), today)));
}

} // namespace

GrowthReportDialog::GrowthReportDialog(QWidget* parent, const QString& child_id)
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
    // Never larger than the screen, its minimum size included: the report
    // scrolls, and 关闭 stays in reach.
    WindowFit::fit(*this);
    fill_child_combo(child_id);
    connect(child_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this]() { load_report(); });
    load_report();
}

void GrowthReportDialog::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* selector_row = new QHBoxLayout;
    selector_row->addWidget(new QLabel(QStringLiteral("选择孩子:")));
    child_combo = new QComboBox;
    children_ = new ChildListModel(this);
    child_combo->setModel(children_);
    use_readable_popup(child_combo);
    child_combo->setMinimumWidth(200);
    selector_row->addWidget(child_combo);
    selector_row->addStretch();
    care_button = new QPushButton(QStringLiteral("治疗与用药…"));
    connect(care_button, &QPushButton::clicked, this, &GrowthReportDialog::open_care);
    selector_row->addWidget(care_button);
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
    layout->addWidget(header_label);
    layout->addWidget(init_summary());
    gaps_label = text_label(GAPS_SHEET);
    layout->addWidget(gaps_label);


    layout->addWidget(section_title(QStringLiteral("检查记录")));
    init_exam_table();
    layout->addWidget(exam_table);
    table_note_label = text_label(QStringLiteral("color: #666;"));
    table_note_label->setText(TABLE_NOTE);
    layout->addWidget(table_note_label);

    charts_widget = new QWidget;
    auto* charts_layout = new QHBoxLayout(charts_widget);
    charts_layout->setContentsMargins(0, 0, 0, 0);
    axial_chart = new AgeChartWidget;
    se_chart = new AgeChartWidget;
    charts_layout->addWidget(axial_chart);
    charts_layout->addWidget(se_chart);
    charts_title_label = section_title(QStringLiteral("成长曲线"));
    layout->addWidget(charts_title_label);
    layout->addWidget(charts_widget);

    // After the charts with the treatments on them, as on the printed page.
    care_title_label = section_title(QStringLiteral("治疗期间的变化"));
    layout->addWidget(care_title_label);
    care_periods = new CarePeriodsView;
    layout->addWidget(care_periods);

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

// The assessment of each eye and the next check date, in a panel of its own.
QWidget* GrowthReportDialog::init_summary()
{
    auto* summary = new QWidget;
    summary->setObjectName(QStringLiteral("summary"));
    summary->setAttribute(Qt::WA_StyledBackground);
    summary->setStyleSheet(QStringLiteral("QWidget#summary { background-color: #f0f7ff; border-radius: 8px; }"));
    auto* layout = new QVBoxLayout(summary);
    layout->setContentsMargins(12, 8, 12, 8);
    assessment_label = text_label(QStringLiteral("font-size: 14px; color: #333;"));
    layout->addWidget(assessment_label);
    // What the verdicts above mean in numbers, so that a doctor need not guess.
    rules_label = text_label(QStringLiteral("font-size: 12px; color: #666;"));
    rules_label->setText(VERDICT_RULES);
    layout->addWidget(rules_label);
    auto* next_row = new QHBoxLayout;
    next_check_label = text_label(QStringLiteral("font-weight: bold;"));
    next_check_label->setWordWrap(false);
    overdue_label = text_label(WARNING_SHEET);
    overdue_label->setText(OVERDUE);
    next_row->addWidget(next_check_label);
    next_row->addWidget(overdue_label);
    next_row->addStretch();
    layout->addLayout(next_row);
    return summary;
}

void GrowthReportDialog::init_exam_table()
{
    exam_table = new QTableWidget(0, growth_table_headers().size());
    exam_table->setStyleSheet(TABLE_SHEET);
    exam_table->setHorizontalHeaderLabels(growth_table_headers());
    exam_table->verticalHeader()->setVisible(false);
    exam_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    exam_table->horizontalHeader()->setMinimumSectionSize(20);
    exam_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    exam_table->setSelectionMode(QAbstractItemView::NoSelection);
    exam_table->setWordWrap(false);
    // The report scrolls as one page; the table never scrolls on its own.
    exam_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    exam_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    exam_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    exam_table->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    exam_table->viewport()->installEventFilter(this);
}

void GrowthReportDialog::fill_child_combo(const QString& child_id)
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
    children_->refill(children);
    child_combo->setCurrentIndex(std::max(children_->row_of(child_id), 0));
}

void GrowthReportDialog::open_care()
{
    CareDialog dialog(this, child_combo->currentData(ChildListModel::ID_ROLE).toString());
    dialog.exec();
    // The periods and the charts follow what was entered there.
    load_report();
}

void GrowthReportDialog::load_report()
{
    const bool has_children = child_combo->count() > 0;
    child_combo->setEnabled(has_children);
    care_button->setEnabled(has_children);
    no_children_label->setVisible(!has_children && !registry_failed_);
    report_scroll_->setVisible(has_children || registry_failed_);
    if (!has_children)
        return;

    const QString child_id = child_combo->currentData(ChildListModel::ID_ROLE).toString();
    std::optional<Child> chosen;
    try {
        chosen = ChildListModel::find(ChildManager::get_children(), child_id);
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
    // The report stands without the care file; only its parts say it could not be read.
    std::optional<ChildCare> care;
    QString care_failure;
    try {
        care = CareManager::get_care(child_id);
    } catch (const StoreError& error) {
        care_failure = error.description();
    }
    show_report(*chosen, records, care);
    if (!care_failure.isEmpty())
        ErrorReporter(isVisible() ? this : parentWidget()).report(care_failure);
}

void GrowthReportDialog::show_report(const Child& child, const std::vector<Record>& records,
                                     const std::optional<ChildCare>& care)
{
    const QDate today = Clock::now().date();
    const QDate birthday = child.birthday();
    const GrowthReport report = growth_report(birthday, records, today);
    std::optional<ChartCare> chart_marks;
    QStringList care_gaps;
    if (care) {
        const CareReport periods = care_report(records, *care, birthday, today);
        care_periods->show_periods(periods, *care);
        chart_marks = chart_care(periods, *care, birthday);
        care_gaps = care_gap_lines(periods, *care);
    } else {
        care_periods->show_unreadable();
    }

    report_scroll_->verticalScrollBar()->setValue(0);
    header_label->setText(header_text(child, today));
    header_label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #333;"));
    assessment_label->setText(assessment_line(report.assessment[RIGHT], RIGHT) + QLatin1Char('\n')
                              + assessment_line(report.assessment[LEFT], LEFT));
    next_check_label->setText(next_check_text(report.next_check));
    overdue_label->setVisible(report.next_check && report.next_check->overdue);
    const QStringList gaps = gap_lines(report, birthday, today) + care_gaps;
    gaps_label->setText(gaps.join(QLatin1Char('\n')));
    gaps_label->setVisible(!gaps.isEmpty());
    fill_exam_table(growth_table_rows(report));

    const AgeChart axial = axial_length_chart(report, chart_marks);
    const AgeChart se = spherical_equivalent_chart(report, chart_marks);
    // Never a heading over charts that have nothing to draw; the lines above
    // say what is missing.
    const bool charted = axial.has_points() || se.has_points();
    charts_title_label->setVisible(charted);
    charts_widget->setVisible(charted);
    axial_chart->set_chart(axial);
    se_chart->set_chart(se);
    for (QWidget* part : std::initializer_list<QWidget*>{exam_table, table_note_label, assessment_label->parentWidget(),
                                                         care_title_label, care_periods})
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
    natural_widths_.clear();
    for (int column = 0; column < exam_table->columnCount(); ++column)
        natural_widths_ << exam_table->columnWidth(column);
    fit_columns();
    // The whole table shows at once; the report scrolls as one page.
    int height = exam_table->horizontalHeader()->height() + 2 * exam_table->frameWidth();
    for (int row = 0; row < exam_table->rowCount(); ++row)
        height += exam_table->rowHeight(row);
    exam_table->setFixedHeight(height);
}

// The columns share the table's width: each gets its contents' width and an
// equal part of what is left; when there is too little, each gives up the
// same share of its width, so that no column is ever out of sight.
void GrowthReportDialog::fit_columns()
{
    const int columns = natural_widths_.size();
    const int room = exam_table->viewport()->width();
    if (columns == 0 || room <= 0)
        return;
    int natural = 0;
    for (const int width : natural_widths_)
        natural += width;
    int given = 0;
    for (int column = 0; column < columns; ++column) {
        const int width = column + 1 == columns ? room - given
            : natural <= room ? natural_widths_[column] + (room - natural) / columns
                              : natural_widths_[column] * room / natural;
        exam_table->setColumnWidth(column, std::max(width, 1));
        given += width;
    }
}

bool GrowthReportDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == exam_table->viewport() && event->type() == QEvent::Resize)
        fit_columns();
    return QDialog::eventFilter(watched, event);
}

// A file that cannot be read is told in the "错误" box; the window says what
// is missing instead of showing a report of nothing.
void GrowthReportDialog::show_failure(const QString& what, const QString& description)
{
    header_label->setText(what);
    header_label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: #e74c3c;"));
    // The assessment's panel goes with its lines.
    for (QWidget* part : std::initializer_list<QWidget*>{gaps_label, exam_table, table_note_label, charts_title_label,
                                                         charts_widget, assessment_label->parentWidget(),
                                                         care_title_label, care_periods})
        part->setVisible(false);
    if (description.isEmpty())
        return;
    // Until the window is on screen, the box belongs to the window that opened it.
    ErrorReporter(isVisible() ? this : parentWidget()).report(description);
}
