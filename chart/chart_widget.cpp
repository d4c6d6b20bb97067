#include "chart/chart_widget.h"

#include "chart/axis_text.h"
#include "chart/date_labels.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MARGIN_LEFT = 50;
constexpr int MARGIN_RIGHT = 30;
constexpr int MARGIN_TOP = 40;
constexpr int MARGIN_BOTTOM = 40;
constexpr int GRID_STEPS = 5;
constexpr int LEGEND_Y = MARGIN_TOP - 25;

constexpr QRgb BACKGROUND_COLOUR = 0xfafafa;
constexpr QRgb GRID_COLOUR = 0xe0e0e0;
constexpr QRgb AXIS_TEXT_COLOUR = 0x666666;
constexpr QRgb TITLE_COLOUR = 0x333333;
constexpr QRgb NO_DATA_COLOUR = 0x999999;
constexpr QRgb RIGHT_EYE_COLOUR = 0x3498db;
constexpr QRgb LEFT_EYE_COLOUR = 0x2ecc71;

// Every coordinate that comes out of a division is cut toward zero, never
// rounded, so that points and lines land on the same pixels on every platform.
int truncated(double coordinate)
{
    return static_cast<int>(std::trunc(coordinate));
}

int plot_width(int widget_width)
{
    return widget_width - MARGIN_LEFT - MARGIN_RIGHT;
}

int plot_height(int widget_height)
{
    return widget_height - MARGIN_TOP - MARGIN_BOTTOM;
}

// Height of horizontal grid line i, counted from the bottom line (0) up.
int grid_y(int plot_h, int i)
{
    return truncated(MARGIN_TOP + plot_h - static_cast<double>(plot_h) / GRID_STEPS * i);
}

// Horizontal position of entry i when `count` entries share the plot width.
int entry_x(int plot_w, std::size_t count, std::size_t i)
{
    const double step = static_cast<double>(plot_w) / static_cast<double>(std::max<std::size_t>(count, 2) - 1);
    return truncated(MARGIN_LEFT + step * static_cast<double>(i));
}

bool drawable(const std::optional<double>& entry)
{
    return entry.has_value() && std::isfinite(*entry);
}

void collect_drawable(const std::vector<std::optional<double>>& data, std::vector<double>& values)
{
    for (const std::optional<double>& entry : data) {
        if (drawable(entry))
            values.push_back(*entry);
    }
}

} // namespace

ChartWidget::ChartWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(400);
}

void ChartWidget::setData(const QStringList& labels, const std::vector<std::optional<double>>& right_data,
                          const std::vector<std::optional<double>>& left_data, const QString& title)
{
    labels_ = labels;
    right_data_ = right_data;
    left_data_ = left_data;
    title_ = title;
    update();
}

const QStringList& ChartWidget::labels() const
{
    return labels_;
}

const std::vector<std::optional<double>>& ChartWidget::right_data() const
{
    return right_data_;
}

const std::vector<std::optional<double>>& ChartWidget::left_data() const
{
    return left_data_;
}

const QString& ChartWidget::title() const
{
    return title_;
}

void ChartWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int w = width();
    const int h = height();
    const int plot_w = plot_width(w);
    const int plot_h = plot_height(h);
    const int label_count = labels_.size();

    painter.fillRect(rect(), QColor(BACKGROUND_COLOUR));

    painter.setPen(QPen(QColor(GRID_COLOUR), 1));
    for (int i = 0; i <= GRID_STEPS; ++i) {
        const int y = grid_y(plot_h, i);
        painter.drawLine(MARGIN_LEFT, y, w - MARGIN_RIGHT, y);
    }
    for (int i = 0; i < label_count; ++i) {
        const int x = entry_x(plot_w, static_cast<std::size_t>(label_count), static_cast<std::size_t>(i));
        painter.drawLine(x, MARGIN_TOP, x, h - MARGIN_BOTTOM);
    }

    std::vector<double> values;
    collect_drawable(right_data_, values);
    collect_drawable(left_data_, values);
    double min = 0.0;
    double range = 0.0;
    if (!values.empty()) {
        const auto [smallest, largest] = std::minmax_element(values.cbegin(), values.cend());
        min = *smallest - 1;
        range = (*largest + 1) - min;
    }
    // Magnitudes beyond about 1e308 make the range overflow, and beyond 2^54
    // the margin of one is lost to rounding so the range can collapse to
    // zero; either would turn every point into a division by nothing.
    if (values.empty() || !std::isfinite(range) || range <= 0.0) {
        painter.setPen(QColor(NO_DATA_COLOUR));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("暂无数据"));
        return;
    }

    painter.setPen(QColor(AXIS_TEXT_COLOUR));
    painter.setFont(QFont(QStringLiteral("Arial"), 9));
    for (int i = 0; i <= GRID_STEPS; ++i)
        painter.drawText(5, grid_y(plot_h, i) + 4, axis_text(min + range / GRID_STEPS * i));

    for (const int i : date_label_indices(label_count)) {
        const int x = entry_x(plot_w, static_cast<std::size_t>(label_count), static_cast<std::size_t>(i));
        painter.drawText(x - 20, h - MARGIN_BOTTOM + 20, date_label_text(labels_.at(i)));
    }

    if (!title_.isEmpty()) {
        painter.setPen(QColor(TITLE_COLOUR));
        painter.setFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
        painter.drawText(truncated(w / 2.0 - 50), 30, title_);
    }

    // The captions keep whichever font is in effect, so they are bold only
    // when a title was drawn. The wide pen is meant to frame the left square:
    // only its 5 x 5 centre stays green.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(RIGHT_EYE_COLOUR));
    painter.drawRect(50, LEGEND_Y - 8, 15, 15);
    painter.setPen(QPen(QColor(TITLE_COLOUR), 10));
    painter.drawText(70, LEGEND_Y + 4, QStringLiteral("右眼"));
    painter.setBrush(QColor(LEFT_EYE_COLOUR));
    painter.drawRect(130, LEGEND_Y - 8, 15, 15);
    painter.drawText(150, LEGEND_Y + 4, QStringLiteral("左眼"));

    draw_series(painter, right_data_, QColor(RIGHT_EYE_COLOUR), min, range);
    draw_series(painter, left_data_, QColor(LEFT_EYE_COLOUR), min, range);
}

void ChartWidget::draw_series(QPainter& painter, const std::vector<std::optional<double>>& series,
                              const QColor& colour, double min, double range) const
{
    // A series is spread over its own length, not over the labels, so it
    // spans the whole plot even when the caller's lists disagree in length.
    // One point on its own shows no trend and is left out entirely.
    if (series.size() < 2)
        return;
    const int plot_w = plot_width(width());
    const int plot_h = plot_height(height());
    std::vector<QPoint> points;
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (!drawable(series[i]))
            continue;
        const double y = MARGIN_TOP + plot_h - (*series[i] - min) / range * plot_h;
        points.emplace_back(entry_x(plot_w, series.size(), i), truncated(y));
    }
    if (points.size() < 2)
        return;

    painter.setPen(QPen(colour, 2));
    for (std::size_t i = 1; i < points.size(); ++i)
        painter.drawLine(points[i - 1], points[i]);

    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPoint& point : points)
        painter.drawEllipse(point, 4, 4);
}
