#include "printout/growth_section.h"

#include "compute/growth_text.h"
#include "growth_view/growth_charts.h"
#include "growth_view/growth_table.h"
#include "printout/report_sheet.h"
#include "printout/report_style.h"
#include "printout/report_table.h"

#include <QPainter>

namespace {

const QColor WARNING_COLOUR(0xe7, 0x4c, 0x3c);

void add_table(ReportSheet& sheet, const GrowthReport& report)
{
    std::vector<qreal> shares{0.11, 0.09};
    for (int i = 0; i < 10; ++i)
        shares.push_back(0.08);
    const ReportTable table(sheet.painter, sheet.width, shares, ReportStyle::font(7.5));
    sheet.flow.begin_table(table.row(growth_table_headers(), true), table.row(growth_table_headers(), true));
    for (const QStringList& row : growth_table_rows(report))
        sheet.flow.add(table.row(row));
    sheet.flow.end_table();
    sheet.flow.add_space(5 * sheet.mm);
}

void add_chart(ReportSheet& sheet, const GrowthReport& report)
{
    const AgeChart chart = axial_length_chart(report);
    if (!chart.has_points())
        return;
    sheet.add_section_title(QStringLiteral("眼轴长度曲线"));
    sheet.flow.add({90 * sheet.mm, [chart](QPainter& painter, const QRectF& area) {
                        painter.save();
                        painter.setFont(ReportStyle::font(8));
                        chart.paint(painter, area);
                        painter.restore();
                    }});
    sheet.flow.add_space(5 * sheet.mm);
}

} // namespace

void GrowthSection::add(ReportSheet& sheet, const GrowthReport& report, bool has_birthday, const QStringList& gaps)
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
        add_chart(sheet, report);

    sheet.add_section_title(QStringLiteral("变化评估"));
    const QFont font = ReportStyle::font(9.5);
    sheet.add_paragraph(assessment_line(report.assessment[RIGHT], RIGHT), font, ReportStyle::text_colour());
    sheet.add_paragraph(assessment_line(report.assessment[LEFT], LEFT), font, ReportStyle::text_colour());
    sheet.flow.add_space(2 * sheet.mm);
    sheet.add_paragraph(next_check_text(report.next_check), ReportStyle::font(9.5, true), ReportStyle::text_colour());
    if (report.next_check && report.next_check->overdue)
        sheet.add_paragraph(OVERDUE, ReportStyle::font(9.5, true), WARNING_COLOUR);
    sheet.flow.add_space(4 * sheet.mm);

    sheet.add_section_title(QStringLiteral("参考依据"));
    int number = 0;
    for (const QString& source : reference_sources())
        sheet.add_paragraph(QStringLiteral("%1. %2").arg(QString::number(++number), source), ReportStyle::font(8),
                            ReportStyle::muted_colour());
    sheet.flow.add_space(6 * sheet.mm);
}
