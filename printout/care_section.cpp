#include "printout/care_section.h"

#include "compute/care_text.h"
#include "printout/report_sheet.h"
#include "printout/report_style.h"

namespace {

const QColor NOTE_COLOUR(0xb3, 0x59, 0x00);

} // namespace

void CareSection::add(ReportSheet& sheet, const CareReport& periods, const ChildCare& care)
{
    if (periods.periods.empty())
        return;
    sheet.add_section_title(QStringLiteral("治疗期间的变化"));
    for (const CarePeriod& period : periods.periods) {
        // A period's title stays with its first line.
        sheet.flow.add_heading(
            sheet.text(period_title(period, care), ReportStyle::font(9.5, true), ReportStyle::text_colour()));
        for (const QString& line : period_lines(period))
            sheet.add_paragraph(QStringLiteral("　") + line, ReportStyle::font(9), ReportStyle::text_colour());
        const QString note = cycloplegia_note(period);
        if (!note.isEmpty())
            sheet.add_paragraph(QStringLiteral("　") + note, ReportStyle::font(9), NOTE_COLOUR);
        sheet.flow.add_space(1.5 * sheet.mm);
    }
    sheet.add_paragraph(PERIODS_NOTE, ReportStyle::font(8), ReportStyle::muted_colour());
    sheet.flow.add_space(4 * sheet.mm);
}
