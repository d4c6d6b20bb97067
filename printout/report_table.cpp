#include "printout/report_table.h"

#include "printout/report_style.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <utility>

namespace {

QTextOption wrapping()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

QFont bold(QFont font)
{
    font.setBold(true);
    return font;
}

} // namespace

ReportTable::ReportTable(QPainter& painter, qreal width, std::vector<qreal> shares, QFont font)
    : painter_(painter)
    , width_(width)
    , shares_(std::move(shares))
    , font_(std::move(font))
    , padding_(ReportStyle::mm(*painter.device(), 1.2))
{
}

std::vector<ReportTable::PlacedCell> ReportTable::layout(const std::vector<Cell>& cells) const
{
    std::vector<PlacedCell> laid;
    qreal left = 0;
    std::size_t column = 0;
    for (const Cell& cell : cells) {
        qreal width = 0;
        for (int n = 0; n < cell.span && column < shares_.size(); ++n)
            width += shares_[column++] * width_;
        laid.push_back({cell.text, left, width});
        left += width;
    }
    return laid;
}

PageFlow::Item ReportTable::row(const QStringList& cells, bool header) const
{
    std::vector<Cell> spanned;
    for (const QString& text : cells)
        spanned.push_back({text, 1});
    return row(spanned, header);
}

qreal ReportTable::text_height(const QString& text, qreal width, const QFont& font) const
{
    painter_.setFont(font);
    const QRectF room(0, 0, width - 2 * padding_, 1e6);
    return painter_.boundingRect(room, text, wrapping()).height();
}

PageFlow::Item ReportTable::row(const std::vector<Cell>& cells, bool header) const
{
    const std::vector<PlacedCell> laid = layout(cells);
    const QFont font = header ? bold(font_) : font_;
    qreal height = QFontMetricsF(font, painter_.device()).height();
    for (const PlacedCell& cell : laid)
        height = std::max(height, text_height(cell.text, cell.width, font));
    height += 2 * padding_;
    const qreal padding = padding_;
    auto paint = [laid, font, header, padding](QPainter& painter, const QRectF& area) {
        painter.save();
        painter.setClipRect(area);
        painter.setFont(font);
        for (const PlacedCell& cell : laid) {
            const QRectF box(area.left() + cell.left, area.top(), cell.width, area.height());
            if (header)
                painter.fillRect(box, ReportStyle::header_fill());
            painter.setPen(QPen(ReportStyle::rule_colour(), 0));
            painter.drawRect(box);
            painter.setPen(ReportStyle::text_colour());
            painter.drawText(box.adjusted(padding, padding, -padding, -padding), cell.text, wrapping());
        }
        painter.restore();
    };
    return {height, paint};
}
