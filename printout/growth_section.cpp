#include "printout/growth_section.h"

#include "compute/growth_text.h"
#include "growth_view/growth_charts.h"
#include "growth_view/growth_table.h"
#include "printout/care_section.h"
#include "printout/report_sheet.h"
#include "printout/report_style.h"
#include "printout/report_table.h"

#include <QPainter>

namespace {

const QColor WARNING_COLOUR(0xe7, 0x4c, 0x3c);

// The table at the largest of these sizes whose headers fit the width
// unbroken, the columns sized from what they hold.
void add_table(ReportSheet& sheet, const GrowthReport& report)
{
    const QStringList headers = growth_table_headers();
    const QList<QStringList> rows = growth_table_rows(report);
    QFont font;
    std::vector<qreal> shares;
    for (const qreal size : {7.5, 7.0, 6.5, 6.0}) {
        font = ReportStyle::font(size);
        shares = ReportTable::fitted_shares(sheet.painter, sheet.width, font, headers, rows);
        if (!shares.empty())
            break;
    }
    // Not even the smallest fits, which takes a page far narrower than A4:
    // the same share for every column, the headers wrapped where they must.
    if (shares.empty())
        shares.assign(headers.size(), 1.0 / headers.size());
    const ReportTable table(sheet.painter, sheet.width, shares, font);
    sheet.flow.begin_table(table.row(headers, true), table.row(headers, true));
    for (const QStringList& row : rows)
        sheet.flow.add(table.row(row));
    sheet.flow.end_table();
    sheet.flow.add_space(5 * sheet.mm);
}

// The axial length and the spherical equivalent over age, side by side, as
// one item: a page break never parts them.
void add_charts(ReportSheet& sheet, const GrowthReport& report, const ChartCare& care)
{
    const AgeChart axial = axial_length_chart(report, care);
    const AgeChart equivalent = spherical_equivalent_chart(report, care);
    if (!axial.has_points() && !equivalent.has_points())
        return;
    sheet.add_section_title(QStringLiteral("眼轴与等效球镜曲线"));
    const qreal gap = 4 * sheet.mm;
    sheet.flow.add({80 * sheet.mm, [axial, equivalent, gap](QPainter& painter, const QRectF& area) {
                        const qreal half = (area.width() - gap) / 2;
                        painter.save();
                        painter.setFont(ReportStyle::font(8));
                        axial.paint(painter, QRectF(area.left(), area.top(), half, area.height()));
                        equivalent.paint(painter, QRectF(area.right() - half, area.top(), half, area.height()));
                        painter.restore();
                    }});
    sheet.flow.add_space(5 * sheet.mm);
}

// The numbered sources under their title, kept on one page.
void add_sources(ReportSheet& sheet)
{
    const QString title = QStringLiteral("参考依据");
    std::vector<PageFlow::Item> paragraphs;
    qreal total = sheet.text(title, ReportStyle::font(13, true), ReportStyle::text_colour()).height + 2 * sheet.mm;
    int number = 0;
    for (const QString& source : reference_sources()) {
        paragraphs.push_back(sheet.text(QStringLiteral("%1. %2").arg(QString::number(++number), source),
                                        ReportStyle::font(8), ReportStyle::muted_colour()));
        total += paragraphs.back().height;
    }
    sheet.flow.keep_together(total);
    sheet.add_section_title(title);
    for (const PageFlow::Item& paragraph : paragraphs)
        sheet.flow.add(paragraph);
    sheet.flow.add_space(6 * sheet.mm);
}

} // namespace

void GrowthSection::add(ReportSheet& sheet, const GrowthReport& report, bool has_birthday, const QStringList& gaps,
                        const CareReport& periods, const ChildCare& care, const QDate& birthday)
{
    if (report.exams.empty())
        return;
    sheet.add_section_title(QStringLiteral("成长概况"));
    for (const QString& gap : gaps)
        sheet.add_paragraph(gap, ReportStyle::font(9.5), ReportStyle::muted_colour());
    if (!gaps.isEmpty())
        sheet.flow.add_space(2 * sheet.mm);
    add_table(sheet, report);
    sheet.add_paragraph(TABLE_NOTE, ReportStyle::font(8), ReportStyle::muted_colour());
    sheet.flow.add_space(3 * sheet.mm);
    if (has_birthday)
        add_charts(sheet, report, chart_care(periods, care, birthday));

    sheet.add_section_title(QStringLiteral("变化评估"));
    const QFont font = ReportStyle::font(9.5);
    sheet.add_paragraph(assessment_line(report.assessment[RIGHT], RIGHT), font, ReportStyle::text_colour());
    sheet.add_paragraph(assessment_line(report.assessment[LEFT], LEFT), font, ReportStyle::text_colour());
    sheet.add_paragraph(VERDICT_RULES, ReportStyle::font(8), ReportStyle::muted_colour());
    sheet.flow.add_space(2 * sheet.mm);
    sheet.add_paragraph(next_check_text(report.next_check), ReportStyle::font(9.5, true), ReportStyle::text_colour());
    if (report.next_check && report.next_check->overdue)
        sheet.add_paragraph(OVERDUE, ReportStyle::font(9.5, true), WARNING_COLOUR);
    sheet.flow.add_space(4 * sheet.mm);
    CareSection::add(sheet, periods, care);
    add_sources(sheet);
}
