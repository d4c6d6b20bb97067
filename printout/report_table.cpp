#include "printout/report_table.h"

#include "printout/report_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <numeric>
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

qreal cell_padding(const QPaintDevice& device)
{
    return ReportStyle::mm(device, 1.2);
}

// The widest line of `text`, with the cell's padding on both sides.
qreal widest_line(const QFontMetricsF& metrics, const QString& text, qreal padding)
{
    qreal widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A little room for rounding on the device, lest the last character wrap.
    return widest * 1.01 + 2 * padding + 1;
}

} // namespace

ReportTable::ReportTable(QPainter& painter, qreal width, std::vector<qreal> shares, QFont font)
    : painter_(painter)
    , width_(width)
    , shares_(std::move(shares))
    , font_(std::move(font))
    , padding_(cell_padding(*painter.device()))
{
}

std::vector<qreal> ReportTable::fitted_shares(QPainter& painter, qreal width, const QFont& font,
                                              const QStringList& header, const QList<QStringList>& rows)
{
    const qreal padding = cell_padding(*painter.device());
    const QFontMetricsF header_metrics(bold(font), painter.device());
    const QFontMetricsF cell_metrics(font, painter.device());
    const int columns = header.size();
    std::vector<qreal> least(columns);
    std::vector<qreal> wished(columns);
    for (int column = 0; column < columns; ++column) {
        least[column] = widest_line(header_metrics, header[column], padding);
        wished[column] = least[column];
        for (const QStringList& row : rows)
            wished[column] = std::max(wished[column], widest_line(cell_metrics, row.value(column), padding));
    }
    const qreal least_total = std::accumulate(least.begin(), least.end(), qreal(0));
    const qreal wished_total = std::accumulate(wished.begin(), wished.end(), qreal(0));
    if (columns == 0 || least_total > width)
        return {};
    std::vector<qreal> shares(columns);
    for (int column = 0; column < columns; ++column) {
        qreal column_width = wished[column] + (width - wished_total) / columns;
        if (wished_total > width) // cells wider than the page share what the headers leave
            column_width = least[column] + (wished[column] - least[column]) * (width - least_total)
                / (wished_total - least_total);
        shares[column] = column_width / width;
    }
    return shares;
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
