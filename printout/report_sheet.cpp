#include "printout/report_sheet.h"

#include "printout/report_style.h"

#include <QPainter>
#include <QTextOption>

ReportSheet::ReportSheet(QPainter& painter_, PageFlow& flow_, qreal width_)
    : painter(painter_)
    , flow(flow_)
    , width(width_)
    , mm(ReportStyle::mm(*painter_.device(), 1))
{
}

PageFlow::Item ReportSheet::text(const QString& text, const QFont& font, const QColor& colour,
                                 Qt::Alignment alignment) const
{
    QTextOption option(alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setFont(font);
    const qreal height = painter.boundingRect(QRectF(0, 0, width, 1e6), text, option).height();
    return {height, [text, font, colour, option](QPainter& p, const QRectF& area) {
                p.save();
                p.setFont(font);
                p.setPen(colour);
                p.drawText(area, text, option);
                p.restore();
            }};
}

void ReportSheet::add_section_title(const QString& title)
{
    flow.add_heading(text(title, ReportStyle::font(13, true), ReportStyle::text_colour()));
    flow.add_space(2 * mm);
}

void ReportSheet::add_paragraph(const QString& paragraph, const QFont& font, const QColor& colour)
{
    flow.add(text(paragraph, font, colour));
}
