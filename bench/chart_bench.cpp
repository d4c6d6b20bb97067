// S5: one full repaint of the trend chart against the same drawing done with
// a bare painter.
#include "bench_data.h"
#include "fixtures.h"

#include "chart/chart_widget.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int LABELS = 1000;
constexpr int WIDTH = 940;
constexpr int HEIGHT = 400;

struct ChartScene {
    ChartScene()
    {
        for (int i = LABELS - 1; i >= 0; --i) {
            const Json record = BenchData::record(0, i, LABELS);
            labels.append(QString::fromStdString(record["date"].get<std::string>()));
            right.push_back(std::stod(record["naked_right"].get<std::string>()));
            left.push_back(std::stod(record["naked_left"].get<std::string>()));
        }
        chart.setData(labels, right, left, title);
        chart.resize(WIDTH, HEIGHT);
    }
    QStringList labels;
    std::vector<std::optional<double>> right;
    std::vector<std::optional<double>> left;
    const QString title = QStringLiteral("裸眼视力变化趋势");
    ChartWidget chart;
    QImage image{WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied};
};

int cut(double value)
{
    return static_cast<int>(value);
}

QString one_decimal(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return QString::fromLatin1(text);
}

void floor_series(QPainter& painter, const std::vector<std::optional<double>>& data, const QColor& colour,
                  double min, double range)
{
    const int pw = WIDTH - 80;
    const int ph = HEIGHT - 80;
    const double step = static_cast<double>(pw) / std::max<std::size_t>(data.size() - 1, 1);
    std::vector<QPoint> points;
    points.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        points.emplace_back(cut(50 + step * static_cast<double>(i)), cut(40 + ph - (*data[i] - min) / range * ph));
    painter.setPen(QPen(colour, 2));
    for (std::size_t i = 1; i < points.size(); ++i)
        painter.drawLine(points[i - 1], points[i]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QPoint& point : points)
        painter.drawEllipse(point, 4, 4);
}

void floor_paint(ChartScene& s)
{
    QPainter painter(&s.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int pw = WIDTH - 80;
    const int ph = HEIGHT - 80;
    const int n = s.labels.size();
    const double step = static_cast<double>(pw) / std::max(n - 1, 1);
    painter.fillRect(0, 0, WIDTH, HEIGHT, QColor(0xfafafa));
    painter.setPen(QPen(QColor(0xe0e0e0), 1));
    for (int i = 0; i <= 5; ++i)
        painter.drawLine(50, cut(40 + ph - ph / 5.0 * i), WIDTH - 30, cut(40 + ph - ph / 5.0 * i));
    for (int i = 0; i < n; ++i)
        painter.drawLine(cut(50 + step * i), 40, cut(50 + step * i), HEIGHT - 40);

    double low = *s.right[0];
    double high = low;
    for (const auto* series : {&s.right, &s.left}) {
        for (const std::optional<double>& value : *series) {
            low = std::min(low, *value);
            high = std::max(high, *value);
        }
    }
    const double min = low - 1;
    const double range = high + 1 - min;

    painter.setPen(QColor(0x666666));
    painter.setFont(QFont(QStringLiteral("Arial"), 9));
    for (int i = 0; i <= 5; ++i)
        painter.drawText(5, cut(40 + ph - ph / 5.0 * i) + 4, one_decimal(min + range / 5 * i));
    const int every = std::max(1, n / 6);
    for (int i = 0; i < n; ++i) {
        if (i % every == 0 || i == n - 1)
            painter.drawText(cut(50 + step * i) - 20, HEIGHT - 20, s.labels[i].mid(5));
    }
    painter.setPen(QColor(0x333333));
    painter.setFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
    painter.drawText(cut(WIDTH / 2.0 - 50), 30, s.title);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3498db));
    painter.drawRect(50, 7, 15, 15);
    painter.setPen(QPen(QColor(0x333333), 10));
    painter.drawText(70, 19, QStringLiteral("右眼"));
    painter.setBrush(QColor(0x2ecc71));
    painter.drawRect(130, 7, 15, 15);
    painter.drawText(150, 19, QStringLiteral("左眼"));

    floor_series(painter, s.right, QColor(0x3498db), min, range);
    floor_series(painter, s.left, QColor(0x2ecc71), min, range);
}

ChartScene& scene()
{
    return Fixtures::get<ChartScene>("chart", [] { return std::make_shared<ChartScene>(); });
}

// The floor only counts if it draws the very picture the chart draws.
bool same_picture(ChartScene& s)
{
    s.image.fill(Qt::black);
    s.chart.render(&s.image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QImage ours = s.image.copy();
    s.image.fill(Qt::black);
    floor_paint(s);
    return ours == s.image;
}

void chart_ours(benchmark::State& state)
{
    ChartScene& s = scene();
    for (auto _ : state) {
        s.chart.render(&s.image, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(s.image.constBits());
    }
}

void chart_floor(benchmark::State& state)
{
    ChartScene& s = scene();
    static const bool same = same_picture(s);
    if (!same)
        state.SkipWithError("the floor draws a different picture");
    for (auto _ : state) {
        floor_paint(s);
        benchmark::DoNotOptimize(s.image.constBits());
    }
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("S5_chart/ours", chart_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("S5_chart/floor", chart_floor)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
