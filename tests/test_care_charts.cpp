// What the care file adds to the growth charts, found on the drawn picture:
// a shaded band over each treatment's ages, and filled points for exams
// marked 散瞳验光, hollow ones for the others.
#include "compute/care_periods.h"
#include "compute/growth.h"
#include "growth_view/age_chart.h"
#include "growth_view/growth_charts.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

const QColor BACKGROUND(0xfa, 0xfa, 0xfa);

struct Drawn {
    QImage image;
    AgeChart::Frame frame;
};

Drawn draw(const AgeChart& chart, QSize size = QSize(800, 420))
{
    Drawn drawn{QImage(size, QImage::Format_RGB32), {}};
    drawn.image.fill(Qt::white);
    QPainter painter(&drawn.image);
    chart.paint(painter, QRectF(QPointF(0, 0), size));
    drawn.frame = chart.frame(painter, QRectF(QPointF(0, 0), size));
    return drawn;
}

// The colour a band of `colour` gives over the chart's background.
QColor shaded(const QColor& colour)
{
    const auto mix = [](int over, int under) {
        return (over * AgeChart::BAND_ALPHA + under * (255 - AgeChart::BAND_ALPHA) + 127) / 255;
    };
    return QColor(mix(colour.red(), BACKGROUND.red()), mix(colour.green(), BACKGROUND.green()),
                  mix(colour.blue(), BACKGROUND.blue()));
}

int distance(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
        + std::abs(qBlue(pixel) - colour.blue());
}

// How many pixels of the row at `y` between `from` and `to` are `colour`.
int run_of(const QImage& image, int y, int from, int to, const QColor& colour)
{
    int count = 0;
    for (int x = from; x <= to; ++x)
        count += distance(image.pixel(x, y), colour) <= 6 ? 1 : 0;
    return count;
}

Record exam(const char* date, const char* axl, const char* id)
{
    Record record;
    record.set("date", QString::fromUtf8(date));
    record.set("axl_right", QString::fromUtf8(axl));
    record.set("id", QString::fromUtf8(id));
    return record;
}

Treatment treatment(const char* id, const QString& kind, const char* start, const char* end)
{
    StoredObject stored;
    stored.set("id", QString::fromUtf8(id));
    Treatment made(stored);
    made.set_kind(kind);
    made.set_start(QString::fromUtf8(start));
    made.set_end(QString::fromUtf8(end));
    return made;
}

} // namespace

class TestCareCharts : public QObject {
    Q_OBJECT

private slots:
    // A band from 9 to 10 years between points at 8 and 11: its shade fills
    // the plot's height there and nowhere else; its label stands at its top.
    void a_band_shades_its_ages_and_no_others()
    {
        AgeChart chart;
        chart.right = {{8.0, 23.0}, {11.0, 23.0}};
        const QColor colour = treatment_colour(QStringLiteral("低浓度阿托品"));
        chart.bands = {{9.0, 10.0, QStringLiteral("低浓度阿托品"), colour}};
        const Drawn drawn = draw(chart);
        const AgeChart::Frame& frame = drawn.frame;
        const int left = static_cast<int>(std::ceil(frame.at(9.0, 0).x())) + 1;
        const int right = static_cast<int>(std::floor(frame.at(10.0, 0).x())) - 1;
        // A row well below the label and off the grid lines and the series.
        const int y = static_cast<int>(frame.plot.top() + frame.plot.height() * 0.85);
        const int inside = run_of(drawn.image, y, left, right, shaded(colour));
        QVERIFY2(inside >= (right - left + 1) - 3, qPrintable(QStringLiteral("%1 of %2").arg(inside).arg(right - left + 1)));
        const int before = static_cast<int>(frame.at(8.5, 0).x());
        const int after = static_cast<int>(frame.at(10.5, 0).x());
        QCOMPARE(run_of(drawn.image, y, before - 20, before + 20, shaded(colour)), 0);
        QCOMPARE(run_of(drawn.image, y, after - 20, after + 20, shaded(colour)), 0);
        QVERIFY(run_of(drawn.image, y, before - 20, before + 20, BACKGROUND) > 30);
        // The label: pixels darker than the shade within the band's top line.
        const QColor label = colour.darker(140);
        int label_pixels = 0;
        for (int row = static_cast<int>(frame.plot.top()); row < frame.plot.top() + 20; ++row) {
            for (int x = left; x <= right; ++x)
                label_pixels += distance(drawn.image.pixel(x, row), label) < 80 ? 1 : 0;
        }
        QVERIFY2(label_pixels > 20, qPrintable(QString::number(label_pixels)));
    }

    // Two overlapping bands: where they overlap both shades lie on each other.
    void overlapping_bands_both_show()
    {
        AgeChart chart;
        chart.right = {{8.0, 23.0}, {12.0, 23.0}};
        const QColor atropine = treatment_colour(QStringLiteral("低浓度阿托品"));
        const QColor red_light = treatment_colour(QStringLiteral("重复低强度红光"));
        chart.bands = {{8.5, 11.0, QStringLiteral("低浓度阿托品"), atropine},
                       {10.0, 11.5, QStringLiteral("重复低强度红光"), red_light}};
        const Drawn drawn = draw(chart);
        const int y = static_cast<int>(drawn.frame.plot.top() + drawn.frame.plot.height() * 0.85);
        const QRgb only_first = drawn.image.pixel(static_cast<int>(drawn.frame.at(9.25, 0).x()), y);
        const QRgb both = drawn.image.pixel(static_cast<int>(drawn.frame.at(10.5, 0).x()), y);
        const QRgb only_second = drawn.image.pixel(static_cast<int>(drawn.frame.at(11.25, 0).x()), y);
        QVERIFY(distance(only_first, shaded(atropine)) <= 6);
        QVERIFY(distance(only_second, shaded(red_light)) <= 6);
        QVERIFY(distance(both, shaded(atropine)) > 6 && distance(both, shaded(red_light)) > 6);
        QVERIFY(distance(both, BACKGROUND) > distance(only_first, BACKGROUND));
    }

    // A filled point is the eye's colour at its centre; a hollow one the
    // background, with the colour on its ring.
    void filled_and_hollow_points()
    {
        AgeChart chart;
        chart.right = {{8.0, 23.0, true}, {10.0, 23.0, false}};
        chart.filled_legend = QStringLiteral("散瞳验光");
        chart.hollow_legend = QStringLiteral("未散瞳或未记录");
        const Drawn drawn = draw(chart);
        const QPointF filled = drawn.frame.at(8.0, 23.0);
        const QPointF hollow = drawn.frame.at(10.0, 23.0);
        const auto pixel = [&drawn](const QPointF& at, double dy) {
            return drawn.image.pixel(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y() + dy)));
        };
        // Above the centre, off the line between the two points.
        QVERIFY(distance(pixel(filled, -2), AgeChart::RIGHT_COLOUR) < 30);
        QVERIFY(distance(pixel(hollow, -2), BACKGROUND) < 30);
        int coloured_above_hollow = 0;
        for (int dy = -8; dy <= -3; ++dy)
            coloured_above_hollow += distance(pixel(hollow, dy), AgeChart::RIGHT_COLOUR) < 60 ? 1 : 0;
        QVERIFY(coloured_above_hollow >= 1);
    }

    // The bands come from the treatments' dates at the child's ages: born
    // 2014-01-01, atropine from 2022-01-01 (2922 days) to 2023-01-01 (3287).
    // The marks follow the exams in the report's order, oldest first.
    void the_care_file_gives_the_charts_their_bands_and_marks()
    {
        const std::vector<Record> records = {exam("2023-06-01", "24.00", "r2"), exam("2021-06-01", "23.50", "r1")};
        ChildCare care;
        care.treatments = {treatment("t1", QStringLiteral("低浓度阿托品"), "2022-01-01", "2023-01-01"),
                           treatment("t2", QStringLiteral("角膜塑形镜"), "2023-03-01", "")};
        care.set_mark(QStringLiteral("r1"), Cycloplegia::yes);
        const QDate birthday(2014, 1, 1);
        const QDate today(2024, 1, 1);
        const CareReport report = care_report(records, care, birthday, today);
        const ChartCare chart_marks = chart_care(report, care, birthday);
        QCOMPARE(chart_marks.bands.size(), std::size_t(2));
        QCOMPARE(chart_marks.bands[0].from_age, 2922 / 365.25);
        QCOMPARE(chart_marks.bands[0].to_age, 3287 / 365.25);
        QCOMPARE(chart_marks.bands[0].label, QStringLiteral("低浓度阿托品"));
        // The one that goes on runs to today, 2024-01-01 (3652 days).
        QCOMPARE(chart_marks.bands[1].to_age, 3652 / 365.25);
        QCOMPARE(chart_marks.bands[1].colour, treatment_colour(QStringLiteral("角膜塑形镜")));
        QCOMPARE(chart_marks.marks, (std::vector<Cycloplegia>{Cycloplegia::yes, Cycloplegia::unrecorded}));

        const AgeChart axial = axial_length_chart(growth_report(birthday, records, today), chart_marks);
        QCOMPARE(axial.right.size(), std::size_t(2));
        QVERIFY(axial.right[0].filled);
        QVERIFY(!axial.right[1].filled);
        QCOMPARE(axial.filled_legend, QStringLiteral("散瞳验光"));
        QCOMPARE(axial.hollow_legend, QStringLiteral("未散瞳或未记录"));
        QCOMPARE(axial.bands.size(), std::size_t(2));
        // Without a birthday there is no age to put a band at.
        QVERIFY(chart_care(report, care, QDate()).bands.empty());
    }
};

QTEST_MAIN(TestCareCharts)
#include "test_care_charts.moc"
