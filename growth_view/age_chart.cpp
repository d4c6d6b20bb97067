#include "growth_view/age_chart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

const QColor AgeChart::RIGHT_COLOUR = QColor(0x34, 0x98, 0xdb);
const QColor AgeChart::LEFT_COLOUR = QColor(0x2e, 0xcc, 0x71);
const QColor AgeChart::REFERENCE_COLOUR = QColor(0x95, 0xa5, 0xa6);

namespace {

const QColor BACKGROUND_COLOUR(0xfa, 0xfa, 0xfa);
const QColor GRID_COLOUR(0xe0, 0xe0, 0xe0);
const QColor AXIS_COLOUR(0x99, 0x99, 0x99);
const QColor AXIS_TEXT_COLOUR(0x66, 0x66, 0x66);
const QColor TITLE_COLOUR(0x33, 0x33, 0x33);

constexpr double MINIMUM_AGE_SPAN = 2.0;
constexpr double AGE_MARGIN = 0.25;
constexpr int VALUE_TICKS = 5;
constexpr double LEGEND_TOP = 1.6; // line heights below the area's top
constexpr double LEGEND_ROW = 1.25;

// The chart's text size on whatever device it paints: points, not pixels, so
// a page at 1200 dpi gets the same proportions as the screen.
QFont chart_font(const QPainter& painter, bool bold = false)
{
    QFont font = painter.font();
    font.setPointSizeF(9);
    font.setBold(bold);
    return font;
}

double line_height(const QPainter& painter)
{
    return QFontMetricsF(chart_font(painter), painter.device()).height();
}

// A step of 1, 2, 2.5 or 5 times a power of ten, at least `raw`.
double nice_step(double raw)
{
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (factor * magnitude >= raw * (1 - 1e-9))
            return factor * magnitude;
    }
    return 10.0 * magnitude;
}

int decimals_of(double step)
{
    for (int decimals = 0; decimals < 4; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-9)
            return decimals;
    }
    return 4;
}

// Fixed-point text with a full stop whatever the locale.
QString tick_text(double value, int decimals)
{
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value + 0.0,
                                       std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return QString();
    return QString::fromLatin1(text.data(), static_cast<int>(written.ptr - text.data()));
}

bool finite(const AgeChart::Point& point)
{
    return std::isfinite(point.age) && std::isfinite(point.value);
}

// The part of a curve that crosses the ages shown, with one point beyond each
// end so that it runs to the frame; nothing when it merely touches the frame.
std::vector<AgeChart::Point> reference_within(const std::vector<AgeChart::Point>& curve, double first_age,
                                              double last_age)
{
    std::vector<AgeChart::Point> shown;
    int inside = 0;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const bool in_range = curve[i].age >= first_age && curve[i].age <= last_age;
        const bool next_in = i + 1 < curve.size() && curve[i + 1].age >= first_age && curve[i + 1].age <= last_age;
        const bool previous_in = i > 0 && curve[i - 1].age >= first_age && curve[i - 1].age <= last_age;
        inside += in_range ? 1 : 0;
        if (in_range || next_in || previous_in)
            shown.push_back(curve[i]);
    }
    if (inside < 2)
        shown.clear();
    return shown;
}

void draw_grid(QPainter& painter, const AgeChart::Frame& frame, double area_left, const QString& value_axis)
{
    const double lh = line_height(painter);
    const int decimals = decimals_of(frame.value_step);
    const QRectF& plot = frame.plot;
    const int value_ticks = static_cast<int>(std::lround((frame.highest - frame.lowest) / frame.value_step));
    for (int i = 0; i <= value_ticks; ++i) {
        const double value = frame.lowest + frame.value_step * i;
        const double y = frame.at(frame.first_age, value).y();
        painter.setPen(QPen(GRID_COLOUR, 0));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(AXIS_TEXT_COLOUR);
        painter.drawText(QRectF(plot.left() - lh * 8, y - lh / 2, lh * 7.6, lh), Qt::AlignRight | Qt::AlignVCenter,
                         tick_text(value, decimals));
    }
    // Whole multiples of the step within the frame: counted from the first
    // age, a step of 2 from an odd age would put its last tick past the plot.
    const double first_tick = std::ceil(frame.first_age / frame.age_step - 1e-9) * frame.age_step;
    const int age_ticks = static_cast<int>(std::floor((frame.last_age - first_tick) / frame.age_step + 1e-9));
    for (int i = 0; i <= age_ticks; ++i) {
        const double age = first_tick + frame.age_step * i;
        const double x = frame.at(age, frame.lowest).x();
        painter.setPen(QPen(GRID_COLOUR, 0));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(AXIS_TEXT_COLOUR);
        painter.drawText(QRectF(x - lh * 2, plot.bottom() + lh * 0.2, lh * 4, lh), Qt::AlignCenter,
                         tick_text(age, decimals_of(frame.age_step)));
    }
    painter.setPen(QPen(AXIS_COLOUR, 0));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.setPen(AXIS_TEXT_COLOUR);
    painter.drawText(QRectF(plot.left(), plot.bottom() + lh * 1.3, plot.width(), lh), Qt::AlignCenter,
                     QStringLiteral("年龄 (岁)"));
    const double axis_left = std::max(area_left + lh * 0.3, plot.left() - lh * 2);
    painter.drawText(QRectF(axis_left, plot.top() - lh * 1.4, plot.width(), lh), Qt::AlignLeft | Qt::AlignVCenter,
                     value_axis);
}

enum class Mark { right_dot, left_dot, reference_line, level_line, filled_dot, hollow_dot };

struct LegendEntry {
    Mark mark;
    QString caption;
    QPointF at; // top left of its marker
};

// The legend's entries from the plot's left edge on, in rows that stay within
// the area: a narrow chart, such as one of two side by side on a page, puts
// what does not fit on a row of its own instead of past its edge.
std::vector<LegendEntry> legend(const AgeChart& chart, const QFontMetricsF& metrics, double left, double right,
                                double top)
{
    std::vector<LegendEntry> entries{{Mark::right_dot, QStringLiteral("右眼"), {}},
                                     {Mark::left_dot, QStringLiteral("左眼"), {}}};
    if (!chart.reference.empty())
        entries.push_back({Mark::reference_line, chart.reference_name, {}});
    if (!chart.levels.empty() && !chart.level_legend.isEmpty())
        entries.push_back({Mark::level_line, chart.level_legend, {}});
    if (!chart.filled_legend.isEmpty() || !chart.hollow_legend.isEmpty()) {
        entries.push_back({Mark::filled_dot, chart.filled_legend, {}});
        entries.push_back({Mark::hollow_dot, chart.hollow_legend, {}});
    }
    const double lh = metrics.height();
    double x = left;
    double y = top;
    for (LegendEntry& entry : entries) {
        const double width = lh * 1.7 + metrics.horizontalAdvance(entry.caption);
        if (x > left && x + width > right) {
            x = left;
            y += lh * LEGEND_ROW;
        }
        entry.at = QPointF(x, y);
        x += width + lh * 1.2;
    }
    return entries;
}

// How far the rows after the legend's first push the plot down.
double legend_extra_height(const std::vector<LegendEntry>& entries, double top)
{
    return entries.empty() ? 0.0 : entries.back().at.y() - top;
}

// One legend entry: a marker drawn by `mark` in a square of one line height,
// then the caption.
template <typename Draw>
void legend_entry(QPainter& painter, const QPointF& at, const QString& caption, Draw mark)
{
    const double lh = line_height(painter);
    mark(QRectF(at.x(), at.y(), lh * 1.4, lh));
    painter.setPen(TITLE_COLOUR);
    const double width = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(caption);
    painter.drawText(QRectF(at.x() + lh * 1.7, at.y(), width + lh, lh), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

// A point's marker: a disc, or a ring around the background's colour.
void draw_marker(QPainter& painter, const QPointF& at, double radius, const QColor& colour, bool filled, double unit)
{
    if (filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
    } else {
        painter.setPen(QPen(colour, 2 * unit));
        painter.setBrush(BACKGROUND_COLOUR);
    }
    painter.drawEllipse(at, radius, radius);
}

void draw_series(QPainter& painter, const AgeChart::Frame& frame, std::vector<AgeChart::Point> points,
                 const QColor& colour, double width, bool markers)
{
    points.erase(std::remove_if(points.begin(), points.end(), [](const AgeChart::Point& p) { return !finite(p); }),
                 points.end());
    std::stable_sort(points.begin(), points.end(),
                     [](const AgeChart::Point& a, const AgeChart::Point& b) { return a.age < b.age; });
    const double unit = line_height(painter) / 16.0;
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF at = frame.at(points[i].age, points[i].value);
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    if (!markers)
        return;
    for (const AgeChart::Point& point : points)
        draw_marker(painter, frame.at(point.age, point.value), 4 * unit, colour, point.filled, unit);
}

// Each band over the plot's height, clipped to it; labels stacked in rows so
// that overlapping bands keep theirs readable.
void draw_bands(QPainter& painter, const AgeChart::Frame& frame, const std::vector<AgeChart::Band>& bands)
{
    const double lh = line_height(painter);
    const QRectF& plot = frame.plot;
    int row = 0;
    for (const AgeChart::Band& band : bands) {
        if (!std::isfinite(band.from_age) || !std::isfinite(band.to_age))
            continue;
        const double left = std::clamp(frame.at(band.from_age, frame.lowest).x(), plot.left(), plot.right());
        const double right = std::clamp(frame.at(band.to_age, frame.lowest).x(), plot.left(), plot.right());
        if (right <= left)
            continue;
        QColor shade = band.colour;
        shade.setAlpha(AgeChart::BAND_ALPHA);
        painter.fillRect(QRectF(QPointF(left, plot.top()), QPointF(right, plot.bottom())), shade);
        painter.setPen(band.colour.darker(140));
        const QRectF label_area(left + lh * 0.2, plot.top() + lh * (0.15 + 1.05 * row), plot.right() - left, lh);
        painter.drawText(label_area, Qt::AlignLeft | Qt::AlignVCenter, band.label);
        row = (row + 1) % 3;
    }
}

} // namespace

QPointF AgeChart::Frame::at(double age, double value) const
{
    const double x = plot.left() + (age - first_age) / (last_age - first_age) * plot.width();
    const double y = plot.bottom() - (value - lowest) / (highest - lowest) * plot.height();
    return {x, y};
}

AgeChart::Frame AgeChart::frame(const QPainter& painter, const QRectF& area) const
{
    Frame frame;
    double youngest = std::numeric_limits<double>::infinity();
    double oldest = -youngest;
    for (const auto* series : {&right, &left}) {
        for (const Point& point : *series) {
            if (!finite(point))
                continue;
            youngest = std::min(youngest, point.age);
            oldest = std::max(oldest, point.age);
        }
    }
    if (!has_points() || !std::isfinite(youngest)) {
        youngest = 6.0;
        oldest = 18.0;
    } else {
        // A band reaches as far as the treatment went, even past the exams.
        for (const Band& band : bands) {
            for (const double age : {band.from_age, band.to_age}) {
                if (std::isfinite(age)) {
                    youngest = std::min(youngest, age);
                    oldest = std::max(oldest, age);
                }
            }
        }
    }
    // Whole years, with room so that no point sits on the frame.
    frame.first_age = std::max(0.0, std::floor(youngest - AGE_MARGIN));
    frame.last_age = std::max(std::ceil(oldest + AGE_MARGIN), frame.first_age + MINIMUM_AGE_SPAN);
    const double age_span = frame.last_age - frame.first_age;
    frame.age_step = age_span <= 8 ? 1.0 : std::max(1.0, nice_step(age_span / 8));

    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    const auto include = [&](double value) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    };
    const std::vector<Point> shown_reference = reference_within(reference, frame.first_age, frame.last_age);
    for (const auto* series : {&right, &left, &shown_reference}) {
        for (const Point& point : *series) {
            if (finite(point) && point.age >= frame.first_age && point.age <= frame.last_age)
                include(point.value);
        }
    }
    for (const Level& level : levels)
        include(level.value);
    if (!std::isfinite(lowest)) {
        lowest = 0.0;
        highest = 1.0;
    }
    const double padding = std::max((highest - lowest) * 0.1, 0.25);
    frame.value_step = nice_step((highest - lowest + 2 * padding) / VALUE_TICKS);
    frame.lowest = std::floor((lowest - padding) / frame.value_step) * frame.value_step;
    frame.highest = std::ceil((highest + padding) / frame.value_step) * frame.value_step;
    // Values typed absurdly large or close together must not leave an empty
    // or endless range to divide by.
    if (!std::isfinite(frame.lowest) || !std::isfinite(frame.highest) || !(frame.highest > frame.lowest)
        || (frame.highest - frame.lowest) / frame.value_step > 100) {
        frame.lowest = 0.0;
        frame.highest = 1.0;
        frame.value_step = 0.2;
    }

    const QFontMetricsF metrics(chart_font(painter), painter.device());
    const int decimals = decimals_of(frame.value_step);
    const double label_width = std::max(metrics.horizontalAdvance(tick_text(frame.lowest, decimals)),
                                        metrics.horizontalAdvance(tick_text(frame.highest, decimals)));
    const double lh = metrics.height();
    const double plot_left = area.left() + label_width + lh * 0.8;
    const double legend_top = area.top() + lh * LEGEND_TOP;
    const double extra = legend_extra_height(legend(*this, metrics, plot_left, area.right(), legend_top), legend_top);
    frame.plot = QRectF(QPointF(plot_left, area.top() + lh * 4.0 + extra),
                        QPointF(area.right() - lh * 1.2, area.bottom() - lh * 2.8));
    return frame;
}

void AgeChart::paint(QPainter& painter, const QRectF& area) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, BACKGROUND_COLOUR);
    painter.setFont(chart_font(painter, true));
    const double lh = line_height(painter);
    painter.setPen(TITLE_COLOUR);
    painter.drawText(QRectF(area.left(), area.top() + lh * 0.3, area.width(), lh), Qt::AlignCenter, title);
    painter.setFont(chart_font(painter));

    const Frame shape = frame(painter, area);
    const double unit = lh / 16.0;
    const auto dot = [&painter](const QColor& colour) {
        return [&painter, colour](const QRectF& box) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawEllipse(box.center(), box.height() / 3, box.height() / 3);
        };
    };
    const auto dash = [&painter, unit](const QColor& colour, Qt::PenStyle style) {
        return [&painter, colour, style, unit](const QRectF& box) {
            painter.setPen(QPen(colour, 2 * unit, style));
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        };
    };
    const QFontMetricsF metrics(painter.font(), painter.device());
    for (const LegendEntry& entry :
         legend(*this, metrics, shape.plot.left(), area.right(), area.top() + lh * LEGEND_TOP)) {
        switch (entry.mark) {
        case Mark::right_dot:
            legend_entry(painter, entry.at, entry.caption, dot(RIGHT_COLOUR));
            break;
        case Mark::left_dot:
            legend_entry(painter, entry.at, entry.caption, dot(LEFT_COLOUR));
            break;
        case Mark::reference_line:
            legend_entry(painter, entry.at, entry.caption, dash(REFERENCE_COLOUR, Qt::SolidLine));
            break;
        case Mark::level_line:
            legend_entry(painter, entry.at, entry.caption, dash(levels.front().colour, Qt::DashLine));
            break;
        case Mark::filled_dot:
        case Mark::hollow_dot:
            legend_entry(painter, entry.at, entry.caption, [&painter, &entry, unit](const QRectF& box) {
                draw_marker(painter, box.center(), box.height() / 3, TITLE_COLOUR, entry.mark == Mark::filled_dot, unit);
            });
            break;
        }
    }

    draw_grid(painter, shape, area.left(), value_axis);

    painter.setClipRect(shape.plot);
    draw_bands(painter, shape, bands);
    for (const Level& level : levels) {
        const double y = shape.at(shape.first_age, level.value).y();
        painter.setPen(QPen(level.colour, 1.5 * unit, Qt::DashLine));
        painter.drawLine(QPointF(shape.plot.left(), y), QPointF(shape.plot.right(), y));
        painter.drawText(QRectF(shape.plot.left() + lh * 0.4, y - lh * 1.1, shape.plot.width(), lh),
                         Qt::AlignLeft | Qt::AlignVCenter, level.label);
    }
    draw_series(painter, shape, reference_within(reference, shape.first_age, shape.last_age), REFERENCE_COLOUR, 2.5,
                false);
    // Points near the frame keep their whole marker; anything further out is cut.
    painter.setClipRect(shape.plot.adjusted(-8 * unit, -8 * unit, 8 * unit, 8 * unit));
    draw_series(painter, shape, right, RIGHT_COLOUR, 2.0, true);
    draw_series(painter, shape, left, LEFT_COLOUR, 2.0, true);
    if (!has_points()) {
        painter.setPen(AXIS_TEXT_COLOUR);
        painter.drawText(shape.plot, Qt::AlignCenter, QStringLiteral("暂无数据"));
    }
    painter.restore();
}
