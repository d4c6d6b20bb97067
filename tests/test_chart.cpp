#include "chart/axis_text.h"
#include "chart/chart_widget.h"
#include "chart/date_labels.h"

#include <QtTest>

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using Series = std::vector<std::optional<double>>;
using Indices = std::vector<int>;

Q_DECLARE_METATYPE(Series)
Q_DECLARE_METATYPE(Indices)

namespace {

constexpr QRgb BACKGROUND = qRgb(0xfa, 0xfa, 0xfa);
constexpr QRgb GRID = qRgb(0xe0, 0xe0, 0xe0);
constexpr QRgb DARK_TEXT = qRgb(0x33, 0x33, 0x33);
constexpr QRgb AXIS_TEXT = qRgb(0x66, 0x66, 0x66);
constexpr QRgb NO_DATA_TEXT = qRgb(0x99, 0x99, 0x99);
constexpr QRgb RIGHT_EYE = qRgb(0x34, 0x98, 0xdb);
constexpr QRgb LEFT_EYE = qRgb(0x2e, 0xcc, 0x71);
constexpr int DPI = 96;
const QString NO_DATA = QStringLiteral("暂无数据");

const double INF = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

struct DrawnText {
    QPointF at;
    QString text;
    QFont font;
    QRgb colour;
};

struct DrawnShape {
    QLineF line; // a segment, or the centre of an ellipse as a null line
    QRgb colour; // pen colour for segments, brush colour for ellipses
    qreal pen_width; // the radius for ellipses
};

struct Drawing {
    std::vector<DrawnText> texts;
    std::vector<DrawnShape> lines;
    std::vector<DrawnShape> ellipses;
};

// Takes down what the painter is asked to draw, in painting order and in the
// widget's coordinates, so that tests can compare texts, fonts and exact
// geometry with what the chart actually hands to its painter.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add_line(lines[i]);
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            add_line(QLineF(lines[i]));
    }
    void drawEllipse(const QRectF& rect) override { add_ellipse(rect); }
    void drawEllipse(const QRect& rect) override { add_ellipse(QRectF(rect)); }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        drawing.texts.push_back(
            {painter()->transform().map(at), item.text(), item.font(), painter()->pen().color().rgb()});
    }

    Drawing drawing;

private:
    void add_line(const QLineF& line)
    {
        const QPen pen = painter()->pen();
        drawing.lines.push_back({painter()->transform().map(line), pen.color().rgb(), pen.widthF()});
    }
    void add_ellipse(const QRectF& rect)
    {
        const QPointF centre = painter()->transform().map(rect.center());
        drawing.ellipses.push_back({QLineF(centre, centre), painter()->brush().color().rgb(), rect.width() / 2});
    }
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QSize& size)
        : size_(size)
    {
    }
    ~RecordingDevice() override = default;

    QPaintEngine* paintEngine() const override { return &engine_; }
    const Drawing& drawing() const { return engine_.drawing; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return qRound(size_.width() * 25.4 / DPI);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / DPI);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return DPI;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    mutable RecordingEngine engine_;
};

QImage rendered(ChartWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.setDotsPerMeterX(qRound(DPI / 0.0254));
    image.setDotsPerMeterY(qRound(DPI / 0.0254));
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

Drawing recorded(ChartWidget& widget)
{
    RecordingDevice device(widget.size());
    widget.render(&device);
    return device.drawing();
}

// "x,y text", so a failing comparison shows the whole drawing at once.
QString placed(const QPointF& at, const QString& text)
{
    return QStringLiteral("%1,%2 %3").arg(at.x()).arg(at.y()).arg(text);
}

QStringList placed_texts(const std::vector<DrawnText>& texts)
{
    QStringList result;
    for (const DrawnText& text : texts)
        result << placed(text.at, text.text);
    return result;
}

QStringList shapes_in(const std::vector<DrawnShape>& shapes, QRgb colour)
{
    QStringList result;
    for (const DrawnShape& shape : shapes) {
        if (shape.colour != colour)
            continue;
        if (shape.line.p1() == shape.line.p2())
            result << QStringLiteral("%1,%2 r%3").arg(shape.line.x1()).arg(shape.line.y1()).arg(shape.pen_width);
        else
            result << QStringLiteral("%1,%2-%3,%4 w%5")
                          .arg(shape.line.x1())
                          .arg(shape.line.y1())
                          .arg(shape.line.x2())
                          .arg(shape.line.y2())
                          .arg(shape.pen_width);
    }
    return result;
}

QString hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

QString pixel(const QImage& image, int x, int y)
{
    return hex(image.pixel(x, y));
}

// A one-pixel grid line on a whole coordinate is shared half and half by the
// two pixel rows (or columns) that meet there, so both show a grey between
// the grid colour and the background.
bool grid_tinted(QRgb colour)
{
    const int grey = qRed(colour);
    return grey == qGreen(colour) && grey == qBlue(colour) && grey >= qRed(GRID) && grey < qRed(BACKGROUND);
}

bool horizontal_grid_at(const QImage& image, int x, int y)
{
    return grid_tinted(image.pixel(x, y - 1)) && grid_tinted(image.pixel(x, y))
        && image.pixel(x, y - 2) == BACKGROUND && image.pixel(x, y + 1) == BACKGROUND;
}

bool vertical_grid_at(const QImage& image, int x, int y)
{
    return grid_tinted(image.pixel(x - 1, y)) && grid_tinted(image.pixel(x, y))
        && image.pixel(x - 2, y) == BACKGROUND && image.pixel(x + 1, y) == BACKGROUND;
}

// Pixels of exactly this colour outside the legend band at the top.
int count_below_legend(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 30; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

Series values(std::initializer_list<std::optional<double>> entries)
{
    return Series(entries);
}

QStringList numbered_labels(int count)
{
    QStringList labels;
    for (int i = 0; i < count; ++i)
        labels << QStringLiteral("2024-%1").arg(i, 2, 10, QLatin1Char('0'));
    return labels;
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestChart : public QObject {
    Q_OBJECT

private slots:
    void axis_text_rounds_the_exact_value_data();
    void axis_text_rounds_the_exact_value();
    void date_label_indices_take_every_nth_and_the_last_data();
    void date_label_indices_take_every_nth_and_the_last();
    void date_label_text_drops_the_year_data();
    void date_label_text_drops_the_year();

    void starts_empty_and_draws_the_grid_and_message();
    void set_data_replaces_every_field_as_given();
    void set_data_schedules_a_repaint();
    void draws_the_message_when_nothing_can_be_charted_data();
    void draws_the_message_when_nothing_can_be_charted();
    void grid_lines_are_truncated_not_rounded();
    void draws_axis_values_beside_the_grid_lines_data();
    void draws_axis_values_beside_the_grid_lines();
    void draws_the_selected_date_labels_data();
    void draws_the_selected_date_labels();
    void draws_title_and_legend_captions_data();
    void draws_title_and_legend_captions();
    void legend_squares_show_their_colours();
    void series_points_follow_the_value_range_data();
    void series_points_follow_the_value_range();
    void series_pixels_show_markers_and_a_bridged_gap();
    void lone_values_draw_no_line_and_no_marker_data();
    void lone_values_draw_no_line_and_no_marker();
};

void TestChart::axis_text_rounds_the_exact_value_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("tie below zero goes to even") << -1.25 << "-1.2";
    QTest::newRow("tie above zero goes to even") << 0.75 << "0.8";
    QTest::newRow("0.15 lies below its tie") << 0.15 << "0.1";
    QTest::newRow("0.35 lies below its tie") << 0.35 << "0.3";
    QTest::newRow("0.05 lies above its tie") << 0.05 << "0.1";
    QTest::newRow("quarter -1.75") << -1.75 << "-1.8";
    QTest::newRow("quarter -0.75") << -0.75 << "-0.8";
    QTest::newRow("quarter -0.25") << -0.25 << "-0.2";
    QTest::newRow("quarter 0.25") << 0.25 << "0.2";
    QTest::newRow("negative rounding to zero") << -0.04 << "-0.0";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("sum that misses 5.2") << 4.0 + 0.4 * 3 << "5.2";
    QTest::newRow("no digit grouping") << 1234567.25 << "1234567.2";
    QTest::newRow("no exponent") << 1e20 << "100000000000000000000.0";
    QTest::newRow("lowest double keeps every digit") << std::numeric_limits<double>::lowest()
                                                     << "-179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368.0";
}

void TestChart::axis_text_rounds_the_exact_value()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(axis_text(value), text);
}

void TestChart::date_label_indices_take_every_nth_and_the_last_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Indices>("indices");

    QTest::newRow("no labels") << 0 << Indices{};
    QTest::newRow("one label") << 1 << Indices{0};
    QTest::newRow("five labels, all of them") << 5 << Indices{0, 1, 2, 3, 4};
    QTest::newRow("seven labels, still all") << 7 << Indices{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("12 labels add the odd last") << 12 << Indices{0, 2, 4, 6, 8, 10, 11};
    QTest::newRow("13 labels end on a step") << 13 << Indices{0, 2, 4, 6, 8, 10, 12};
    QTest::newRow("18 labels, every third") << 18 << Indices{0, 3, 6, 9, 12, 15, 17};
    QTest::newRow("100 labels crowd the last") << 100 << Indices{0, 16, 32, 48, 64, 80, 96, 99};
}

void TestChart::date_label_indices_take_every_nth_and_the_last()
{
    QFETCH(int, count);
    QFETCH(Indices, indices);
    QCOMPARE(date_label_indices(count), indices);
}

void TestChart::date_label_text_drops_the_year_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");

    QTest::newRow("date") << "2024-03-15" << "03-15";
    QTest::newRow("six characters") << "123456" << "6";
    QTest::newRow("five characters stay") << "12345" << "12345";
    QTest::newRow("short") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
    // Five mathematical digits are ten UTF-16 units but only five characters.
    QTest::newRow("characters beyond 16 bits stay whole")
        << QString::fromUtf8("\xF0\x9D\x9F\x98\xF0\x9D\x9F\x99\xF0\x9D\x9F\x9A\xF0\x9D\x9F\x9B\xF0\x9D\x9F\x9C")
        << QString::fromUtf8("\xF0\x9D\x9F\x98\xF0\x9D\x9F\x99\xF0\x9D\x9F\x9A\xF0\x9D\x9F\x9B\xF0\x9D\x9F\x9C");
    QTest::newRow("cut after five characters beyond 16 bits")
        << QString::fromUtf8("\xF0\x9D\x9F\x98\xF0\x9D\x9F\x99\xF0\x9D\x9F\x9A\xF0\x9D\x9F\x9B-\xF0\x9D\x9F\x9C")
        << QString::fromUtf8("\xF0\x9D\x9F\x9C");
}

void TestChart::date_label_text_drops_the_year()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(date_label_text(label), text);
}

void TestChart::starts_empty_and_draws_the_grid_and_message()
{
    ChartWidget widget;
    QVERIFY(widget.labels().isEmpty());
    QVERIFY(widget.right_data().empty());
    QVERIFY(widget.left_data().empty());
    QVERIFY(widget.title().isEmpty());
    QCOMPARE(widget.minimumHeight(), 400);

    widget.resize(600, 400);
    const QImage image = rendered(widget);
    for (const int y : {360, 296, 232, 168, 104, 40}) {
        QVERIFY2(horizontal_grid_at(image, 50, y), qPrintable(QString::number(y)));
        QVERIFY2(horizontal_grid_at(image, 569, y), qPrintable(QString::number(y)));
    }
    // The grid stops at the plot area, and no label means no vertical line.
    QCOMPARE(pixel(image, 48, 360), hex(BACKGROUND));
    QCOMPARE(pixel(image, 571, 360), hex(BACKGROUND));
    QCOMPARE(pixel(image, 50, 330), hex(BACKGROUND));
    QCOMPARE(pixel(image, 569, 330), hex(BACKGROUND));
    QCOMPARE(pixel(image, 57, 14), hex(BACKGROUND));
    QCOMPARE(pixel(image, 137, 14), hex(BACKGROUND));
    QCOMPARE(pixel(image, 590, 395), hex(BACKGROUND));

    const Drawing drawing = recorded(widget);
    QCOMPARE(drawing.texts.size(), std::size_t(1));
    QCOMPARE(drawing.texts.front().text, NO_DATA);
    QCOMPARE(drawing.texts.front().colour, NO_DATA_TEXT);
    QVERIFY(drawing.ellipses.empty());
}

void TestChart::set_data_replaces_every_field_as_given()
{
    ChartWidget widget;
    widget.setData({"2024-01-01", "2024-02-01"}, values({4.8, std::nullopt}), values({INF, NaN}),
                   QStringLiteral("裸眼视力变化趋势"));
    QCOMPARE(widget.labels(), QStringList({"2024-01-01", "2024-02-01"}));
    QCOMPARE(widget.right_data(), values({4.8, std::nullopt}));
    // Values that cannot be drawn are still handed back as they came.
    QCOMPARE(widget.left_data().size(), std::size_t(2));
    QVERIFY(widget.left_data()[0].has_value() && std::isinf(*widget.left_data()[0]));
    QVERIFY(widget.left_data()[1].has_value() && std::isnan(*widget.left_data()[1]));
    QCOMPARE(widget.title(), QStringLiteral("裸眼视力变化趋势"));

    widget.setData({"2025-01-01"}, Series(), values({5.0}));
    QCOMPARE(widget.labels(), QStringList({"2025-01-01"}));
    QVERIFY(widget.right_data().empty());
    QCOMPARE(widget.left_data(), values({5.0}));
    QVERIFY(widget.title().isEmpty());
}

void TestChart::set_data_schedules_a_repaint()
{
    ChartWidget widget;
    widget.resize(600, 400);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    PaintCounter counter;
    widget.installEventFilter(&counter);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    widget.setData({"2024-01-01"}, values({5.0}), values({4.0}), QStringLiteral("T"));
    QCOMPARE(counter.paints, 0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(counter.paints >= 1);
}

void TestChart::draws_the_message_when_nothing_can_be_charted_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<Series>("right");
    QTest::addColumn<Series>("left");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Indices>("vertical_lines");

    QTest::newRow("nothing at all") << QStringList() << Series() << Series() << QString() << Indices{};
    QTest::newRow("labels with every value missing")
        << QStringList({"2024-01-01", "2024-02-01", "2024-03-01"})
        << values({std::nullopt, std::nullopt, std::nullopt}) << values({std::nullopt, std::nullopt, std::nullopt})
        << QStringLiteral("裸眼视力变化趋势") << Indices{50, 310, 570};
    QTest::newRow("only values that are not finite")
        << QStringList({"2024-01-01", "2024-02-01"}) << values({INF, NaN}) << values({-INF, std::nullopt})
        << QStringLiteral("眼轴变化趋势") << Indices{50, 570};
    QTest::newRow("range too wide for a double")
        << QStringList({"2024-01-01", "2024-02-01"}) << values({-1e308, 1e308}) << values({1e308, -1e308})
        << QStringLiteral("T") << Indices{50, 570};
    QTest::newRow("range lost to rounding")
        << QStringList({"2024-01-01"}) << values({1e17, 1e17}) << Series() << QStringLiteral("T") << Indices{50};
}

void TestChart::draws_the_message_when_nothing_can_be_charted()
{
    QFETCH(QStringList, labels);
    QFETCH(Series, right);
    QFETCH(Series, left);
    QFETCH(QString, title);
    QFETCH(Indices, vertical_lines);

    ChartWidget widget;
    // The message must come in the widget's own font, not in the chart's.
    widget.setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    widget.resize(600, 400);
    widget.setData(labels, right, left, title);

    const Drawing drawing = recorded(widget);
    QCOMPARE(placed_texts(drawing.texts).size(), 1);
    const DrawnText& message = drawing.texts.front();
    QCOMPARE(message.text, NO_DATA);
    QCOMPARE(message.colour, NO_DATA_TEXT);
    QCOMPARE(message.font.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(message.font.pointSize(), 14);
    RecordingDevice device(widget.size());
    const QFontMetricsF metrics(message.font, &device);
    const double centre_x = message.at.x() + metrics.horizontalAdvance(message.text) / 2;
    const double centre_y = message.at.y() - metrics.ascent() + metrics.height() / 2;
    QVERIFY2(std::abs(centre_x - 300) <= 1.5, qPrintable(QString::number(centre_x)));
    QVERIFY2(std::abs(centre_y - 200) <= 1.5, qPrintable(QString::number(centre_y)));
    QVERIFY(drawing.ellipses.empty());

    const QImage image = rendered(widget);
    for (const int x : vertical_lines)
        QVERIFY2(vertical_grid_at(image, x, 100), qPrintable(QString::number(x)));
    if (vertical_lines.empty())
        QCOMPARE(pixel(image, 50, 100), hex(BACKGROUND));
    QVERIFY(horizontal_grid_at(image, 80, 360));
    // No legend squares.
    QCOMPARE(pixel(image, 57, 14), hex(BACKGROUND));
    QCOMPARE(pixel(image, 137, 14), hex(BACKGROUND));
    QCOMPARE(pixel(image, 128, 14), hex(BACKGROUND));
}

void TestChart::grid_lines_are_truncated_not_rounded()
{
    ChartWidget widget;
    widget.resize(601, 403);
    widget.setData(numbered_labels(4), values({5.0}), Series());
    const QImage image = rendered(widget);

    // 363 - 64.6 i and 50 + 173.67 i, cut toward zero.
    for (const int y : {363, 298, 233, 169, 104, 40})
        QVERIFY2(horizontal_grid_at(image, 80, y), qPrintable(QString::number(y)));
    QCOMPARE(pixel(image, 80, 234), hex(BACKGROUND));
    QCOMPARE(pixel(image, 80, 105), hex(BACKGROUND));
    for (const int x : {50, 223, 397, 571})
        QVERIFY2(vertical_grid_at(image, x, 140), qPrintable(QString::number(x)));
    QCOMPARE(pixel(image, 224, 140), hex(BACKGROUND));
}

void TestChart::draws_axis_values_beside_the_grid_lines_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Series>("right");
    QTest::addColumn<Series>("left");
    QTest::addColumn<QStringList>("axis");

    QTest::newRow("quarter dioptres are exact ties")
        << QSize(600, 400) << values({-0.25}) << values({-0.75})
        << QStringList({"5,364 -1.8", "5,300 -1.2", "5,236 -0.8", "5,172 -0.2", "5,108 0.2", "5,44 0.8"});
    QTest::newRow("all values equal")
        << QSize(600, 400) << values({5.0, 5.0}) << values({5.0})
        << QStringList({"5,364 4.0", "5,300 4.4", "5,236 4.8", "5,172 5.2", "5,108 5.6", "5,44 6.0"});
    QTest::newRow("a value just below zero keeps its sign")
        << QSize(600, 400) << values({-0.02}) << values({std::nullopt, 2.98})
        << QStringList({"5,364 -1.0", "5,300 -0.0", "5,236 1.0", "5,172 2.0", "5,108 3.0", "5,44 4.0"});
    QTest::newRow("missing and non-finite values are left out of the range")
        << QSize(600, 400) << values({std::nullopt, 1.0, NaN}) << values({INF, 3.0, -INF})
        << QStringList({"5,364 0.0", "5,300 0.8", "5,236 1.6", "5,172 2.4", "5,108 3.2", "5,44 4.0"});
    QTest::newRow("baselines follow the truncated grid")
        << QSize(601, 403) << values({1.0, 2.0, 4.0}) << Series()
        << QStringList({"5,367 0.0", "5,302 1.0", "5,237 2.0", "5,173 3.0", "5,108 4.0", "5,44 5.0"});
}

void TestChart::draws_axis_values_beside_the_grid_lines()
{
    QFETCH(QSize, size);
    QFETCH(Series, right);
    QFETCH(Series, left);
    QFETCH(QStringList, axis);

    ChartWidget widget;
    widget.resize(size);
    widget.setData({"2024-01-01"}, right, left, QStringLiteral("T"));
    const Drawing drawing = recorded(widget);

    QVERIFY(drawing.texts.size() >= 6);
    QCOMPARE(placed_texts(drawing.texts).mid(0, 6), axis);
    for (int i = 0; i < 6; ++i) {
        const DrawnText& text = drawing.texts[static_cast<std::size_t>(i)];
        QCOMPARE(text.colour, AXIS_TEXT);
        QCOMPARE(text.font.family(), QStringLiteral("Arial"));
        QCOMPARE(text.font.pointSize(), 9);
        QVERIFY(!text.font.bold());
    }
}

void TestChart::draws_the_selected_date_labels_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("dates");

    QTest::newRow("one label") << QStringList({"2024-03-15"}) << QStringList({"30,380 03-15"});
    QTest::newRow("short and long labels")
        << QStringList({"2024-03-15", "abc", "12345"}) << QStringList({"30,380 03-15", "290,380 abc", "550,380 12345"});
    QTest::newRow("12 labels") << numbered_labels(12)
                               << QStringList({"30,380 00", "124,380 02", "219,380 04", "313,380 06", "408,380 08",
                                               "502,380 10", "550,380 11"});
    QTest::newRow("13 labels") << numbered_labels(13)
                               << QStringList({"30,380 00", "116,380 02", "203,380 04", "290,380 06", "376,380 08",
                                               "463,380 10", "550,380 12"});
    QTest::newRow("100 labels") << numbered_labels(100)
                                << QStringList({"30,380 00", "114,380 16", "198,380 32", "282,380 48", "366,380 64",
                                                "450,380 80", "534,380 96", "550,380 99"});
}

void TestChart::draws_the_selected_date_labels()
{
    QFETCH(QStringList, labels);
    QFETCH(QStringList, dates);

    ChartWidget widget;
    widget.resize(600, 400);
    widget.setData(labels, values({4.5}), Series());
    const Drawing drawing = recorded(widget);

    // Axis values first, the legend's two captions last.
    QCOMPARE(placed_texts(drawing.texts).mid(6, dates.size()), dates);
    QCOMPARE(drawing.texts.size(), std::size_t(6 + dates.size() + 2));
    for (int i = 6; i < 6 + dates.size(); ++i) {
        const DrawnText& text = drawing.texts[static_cast<std::size_t>(i)];
        QCOMPARE(text.colour, AXIS_TEXT);
        QCOMPARE(text.font.family(), QStringLiteral("Arial"));
        QCOMPARE(text.font.pointSize(), 9);
    }
}

void TestChart::draws_title_and_legend_captions_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("ending");
    QTest::addColumn<bool>("bold_captions");

    QTest::newRow("title") << 600 << QStringLiteral("裸眼视力变化趋势")
                           << QStringList({"250,30 裸眼视力变化趋势", "70,19 右眼", "150,19 左眼"}) << true;
    QTest::newRow("title position is truncated")
        << 603 << QStringLiteral("眼轴变化趋势") << QStringList({"251,30 眼轴变化趋势", "70,19 右眼", "150,19 左眼"})
        << true;
    QTest::newRow("no title") << 600 << QString() << QStringList({"30,380 01-01", "70,19 右眼", "150,19 左眼"})
                              << false;
}

void TestChart::draws_title_and_legend_captions()
{
    QFETCH(int, width);
    QFETCH(QString, title);
    QFETCH(QStringList, ending);
    QFETCH(bool, bold_captions);

    ChartWidget widget;
    widget.resize(width, 400);
    widget.setData({"2024-01-01"}, values({5.0}), values({4.0}), title);
    const Drawing drawing = recorded(widget);

    const QStringList texts = placed_texts(drawing.texts);
    QCOMPARE(texts.size(), 6 + 1 + (title.isEmpty() ? 0 : 1) + 2);
    QCOMPARE(texts.mid(texts.size() - 3), ending);
    const std::size_t first_dark = drawing.texts.size() - (title.isEmpty() ? 2 : 3);
    for (std::size_t i = first_dark; i < drawing.texts.size(); ++i) {
        const DrawnText& text = drawing.texts[i];
        QCOMPARE(text.colour, DARK_TEXT);
        QCOMPARE(text.font.family(), QStringLiteral("Arial"));
        QCOMPARE(text.font.pointSize(), bold_captions ? 11 : 9);
        QCOMPARE(text.font.bold(), bold_captions);
    }
}

void TestChart::legend_squares_show_their_colours()
{
    ChartWidget widget;
    widget.resize(600, 400);
    widget.setData({"2024-01-01", "2024-02-01"}, values({5.0, 4.0}), values({4.5, 4.8}), QStringLiteral("T"));
    const QImage image = rendered(widget);

    // Right eye: a plain 15 x 15 square from (50, 7).
    for (int y = 7; y < 22; ++y) {
        for (int x = 50; x < 65; ++x)
            QCOMPARE(pixel(image, x, y), hex(RIGHT_EYE));
    }
    for (const QPoint& outside : {QPoint(49, 14), QPoint(65, 14), QPoint(57, 6), QPoint(57, 22)})
        QCOMPARE(pixel(image, outside.x(), outside.y()), hex(BACKGROUND));

    // Left eye: the wide caption pen frames it, leaving a 5 x 5 green centre.
    for (int y = 12; y < 17; ++y) {
        for (int x = 135; x < 140; ++x)
            QCOMPARE(pixel(image, x, y), hex(LEFT_EYE));
    }
    for (const QPoint& frame : {QPoint(134, 14), QPoint(140, 14), QPoint(137, 11), QPoint(137, 17), QPoint(125, 14),
                                QPoint(149, 14), QPoint(137, 2), QPoint(137, 26), QPoint(128, 20), QPoint(146, 8)})
        QCOMPARE(pixel(image, frame.x(), frame.y()), hex(DARK_TEXT));
    for (const QPoint& outside : {QPoint(124, 14), QPoint(137, 1), QPoint(137, 27)})
        QCOMPARE(pixel(image, outside.x(), outside.y()), hex(BACKGROUND));
}

void TestChart::series_points_follow_the_value_range_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("label_count");
    QTest::addColumn<Series>("right");
    QTest::addColumn<Series>("left");
    QTest::addColumn<QStringList>("right_shapes");
    QTest::addColumn<QStringList>("left_shapes");

    QTest::newRow("a missing value is bridged")
        << QSize(600, 400) << 3 << values({5.0, std::nullopt, 5.0}) << values({3.0, 3.0, 3.0})
        << QStringList({"50,120-570,120 w2", "50,120 r4", "570,120 r4"})
        << QStringList({"50,280-310,280 w2", "310,280-570,280 w2", "50,280 r4", "310,280 r4", "570,280 r4"});
    QTest::newRow("equal values lie on the middle height, each series over its own length")
        << QSize(600, 400) << 2 << values({5.0, 5.0}) << values({5.0, 5.0, 5.0})
        << QStringList({"50,200-570,200 w2", "50,200 r4", "570,200 r4"})
        << QStringList({"50,200-310,200 w2", "310,200-570,200 w2", "50,200 r4", "310,200 r4", "570,200 r4"});
    QTest::newRow("non-finite values are gaps")
        << QSize(600, 400) << 3 << values({4.0, NaN, 6.0}) << values({INF, 5.0, 4.0})
        << QStringList({"50,280-570,120 w2", "50,280 r4", "570,120 r4"})
        << QStringList({"310,200-570,280 w2", "310,200 r4", "570,280 r4"});
    QTest::newRow("points are truncated")
        << QSize(601, 403) << 3 << values({1.0, 2.0, 4.0}) << Series()
        << QStringList({"50,298-310,233 w2", "310,233-571,104 w2", "50,298 r4", "310,233 r4", "571,104 r4"})
        << QStringList();
}

void TestChart::series_points_follow_the_value_range()
{
    QFETCH(QSize, size);
    QFETCH(int, label_count);
    QFETCH(Series, right);
    QFETCH(Series, left);
    QFETCH(QStringList, right_shapes);
    QFETCH(QStringList, left_shapes);

    ChartWidget widget;
    widget.resize(size);
    widget.setData(numbered_labels(label_count), right, left);
    const Drawing drawing = recorded(widget);

    QStringList right_drawn = shapes_in(drawing.lines, RIGHT_EYE) + shapes_in(drawing.ellipses, RIGHT_EYE);
    QStringList left_drawn = shapes_in(drawing.lines, LEFT_EYE) + shapes_in(drawing.ellipses, LEFT_EYE);
    QCOMPARE(right_drawn, right_shapes);
    QCOMPARE(left_drawn, left_shapes);
    // The right eye is painted first, so the left one lies on top.
    if (!right_shapes.isEmpty() && !left_shapes.isEmpty()) {
        QCOMPARE(drawing.ellipses.front().colour, RIGHT_EYE);
        QCOMPARE(drawing.ellipses.back().colour, LEFT_EYE);
    }
}

void TestChart::series_pixels_show_markers_and_a_bridged_gap()
{
    ChartWidget widget;
    widget.resize(600, 400);
    widget.setData({"2024-01-01", "2024-02-01", "2024-03-01"}, values({5.0, std::nullopt, 5.0}),
                   values({3.0, 3.0, 3.0}), QStringLiteral("T"));
    const QImage image = rendered(widget);

    for (const QPoint& centre : {QPoint(50, 120), QPoint(570, 120)}) {
        QCOMPARE(pixel(image, centre.x(), centre.y()), hex(RIGHT_EYE));
        QCOMPARE(pixel(image, centre.x() + 1, centre.y() + 2), hex(RIGHT_EYE));
    }
    for (const QPoint& centre : {QPoint(50, 280), QPoint(310, 280), QPoint(570, 280)}) {
        QCOMPARE(pixel(image, centre.x(), centre.y()), hex(LEFT_EYE));
        QCOMPARE(pixel(image, centre.x() + 1, centre.y() + 2), hex(LEFT_EYE));
    }
    // The two-pixel segment runs across the gap, over the vertical grid line...
    for (const int x : {180, 309, 310, 440}) {
        QCOMPARE(pixel(image, x, 119), hex(RIGHT_EYE));
        QCOMPARE(pixel(image, x, 120), hex(RIGHT_EYE));
    }
    // ...but no marker sits in the gap, where the left series has one.
    QCOMPARE(pixel(image, 311, 122), hex(BACKGROUND));
    QCOMPARE(pixel(image, 311, 117), hex(BACKGROUND));
    QCOMPARE(pixel(image, 311, 282), hex(LEFT_EYE));
    // Away from every line and text the background shows.
    QCOMPARE(pixel(image, 80, 136), hex(BACKGROUND));
    QCOMPARE(pixel(image, 590, 395), hex(BACKGROUND));
    QCOMPARE(pixel(image, 20, 200), hex(BACKGROUND));
}

void TestChart::lone_values_draw_no_line_and_no_marker_data()
{
    QTest::addColumn<int>("label_count");
    QTest::addColumn<Series>("right");
    QTest::addColumn<Series>("left");
    QTest::addColumn<bool>("left_drawn");

    QTest::newRow("one label with one value") << 1 << values({5.0}) << values({std::nullopt}) << false;
    QTest::newRow("one value among several entries")
        << 3 << values({std::nullopt, 5.0, std::nullopt}) << values({4.0, 6.0, 5.0}) << true;
    QTest::newRow("one value beside a non-finite one") << 2 << values({NaN, 5.0}) << values({4.0}) << false;
}

void TestChart::lone_values_draw_no_line_and_no_marker()
{
    QFETCH(int, label_count);
    QFETCH(Series, right);
    QFETCH(Series, left);
    QFETCH(bool, left_drawn);

    ChartWidget widget;
    widget.resize(600, 400);
    widget.setData(numbered_labels(label_count), right, left, QStringLiteral("T"));

    const Drawing drawing = recorded(widget);
    QVERIFY(shapes_in(drawing.lines, RIGHT_EYE).isEmpty());
    QVERIFY(shapes_in(drawing.ellipses, RIGHT_EYE).isEmpty());
    QCOMPARE(shapes_in(drawing.ellipses, LEFT_EYE).isEmpty(), !left_drawn);
    // Axis, date labels, title and legend are still there.
    const QStringList texts = placed_texts(drawing.texts);
    QVERIFY(texts.contains(QStringLiteral("250,30 T")));
    QVERIFY(texts.contains(QStringLiteral("70,19 右眼")));
    QVERIFY(texts.contains(QStringLiteral("30,380 00")));

    const QImage image = rendered(widget);
    QCOMPARE(count_below_legend(image, RIGHT_EYE), 0);
    QCOMPARE(count_below_legend(image, LEFT_EYE) > 0, left_drawn);
    QCOMPARE(pixel(image, 57, 14), hex(RIGHT_EYE));
    QCOMPARE(pixel(image, 137, 14), hex(LEFT_EYE));
}

QTEST_MAIN(TestChart)
#include "test_chart.moc"
