// The window on a scaled screen (125 %, 150 %, 200 %): it opens at its size in
// logical pixels and fits the screen, text sized in points and in pixels grows
// alike, and the charts and icons are drawn at the device pixel ratio. CTest
// runs this suite at several QT_SCALE_FACTORs and once with none.
#include "app/display_scaling.h"
#include "app/main_window.h"
#include "ui/window_fit.h"
#include "chart/chart_widget.h"
#include "dialogs/record_dialog.h"
#include "growth_view/age_chart.h"
#include "report/age_chart_widget.h"
#include "care/care_dialog.h"
#include "report/growth_report_dialog.h"
#include "store/record_manager.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "support/widget_lookup.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Whether the user had set one of Qt's scaling variables when this run began.
bool user_chose_scaling = false;

const char* const SCALING_VARIABLES[] = {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                         "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY"};

qreal ratio()
{
    return qApp->devicePixelRatio();
}

// `widget` as it reaches the screen, in device pixels.
QImage on_screen(QWidget& widget)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return QImage();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows of `image` that hold ink darker than `limit` (text on a light
// background): first and last, as a height.
int ink_height(const QImage& image, int limit = 0x90)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < limit) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The runs of pixels other than `background` down column `x`.
struct Run {
    int length = 0;
    bool one_colour = true;
    QRgb colour = 0;
};

std::vector<Run> runs_down(const QImage& image, int x, QRgb background)
{
    std::vector<Run> runs;
    bool inside = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb pixel = image.pixel(x, y) & 0xffffffu;
        if (pixel == (background & 0xffffffu)) {
            inside = false;
            continue;
        }
        if (!inside) {
            runs.push_back({0, true, pixel});
            inside = true;
        }
        Run& run = runs.back();
        ++run.length;
        run.one_colour = run.one_colour && pixel == run.colour;
    }
    return runs;
}

bool whole_ratio()
{
    return ratio() >= 2 && std::abs(ratio() - std::round(ratio())) < 0.01;
}

// `widget` painted at one pixel per logical pixel and enlarged to `size`,
// smoothly and not: what a picture cached without the device pixel ratio
// looks like on the screen.
std::vector<QImage> enlarged_from_logical_pixels(QWidget& widget, const QSize& size)
{
    QImage small(widget.size(), QImage::Format_RGB32);
    widget.render(&small);
    return {small.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            small.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)};
}

AgeChart growth_chart()
{
    AgeChart chart;
    chart.title = QStringLiteral("眼轴");
    chart.value_axis = QStringLiteral("眼轴 (mm)");
    chart.right = {{7.0, 22.9}, {8.0, 23.2}, {9.0, 23.6}};
    chart.left = {{7.0, 22.8}, {8.0, 23.1}, {9.0, 23.4}};
    return chart;
}

} // namespace

class TestScaling : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void qt_scaling_variables_are_left_to_the_user_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("none") << QByteArray();
        for (const char* name : SCALING_VARIABLES)
            QTest::newRow(name) << QByteArray(name);
    }
    void qt_scaling_variables_are_left_to_the_user()
    {
        QFETCH(QByteArray, variable);
        std::vector<std::pair<const char*, QByteArray>> saved;
        for (const char* name : SCALING_VARIABLES) {
            if (qEnvironmentVariableIsSet(name))
                saved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
        if (!variable.isEmpty())
            qputenv(variable.constData(), "1");
        const bool chosen = DisplayScaling::chosen_by_user();
        for (const char* name : SCALING_VARIABLES)
            qunsetenv(name);
        for (const auto& [name, value] : saved)
            qputenv(name, value);
        QCOMPARE(chosen, !variable.isEmpty());
    }

    void the_program_scales_unless_the_user_chose()
    {
        QCOMPARE(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling), !user_chose_scaling);
        if (!user_chose_scaling)
            QCOMPARE(QGuiApplication::highDpiScaleFactorRoundingPolicy(),
                     Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps));
    }

    void the_window_opens_at_its_size_within_the_screen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::newRow("a roomy screen") << QRect(0, 0, 1366, 768);
        QTest::newRow("a second screen to the right") << QRect(1366, 0, 1920, 1040);
        // 1366×768 at 150 %, less the task bar.
        QTest::newRow("a small laptop at 150 %") << QRect(0, 0, 911, 480);
        QTest::newRow("a netbook at 125 %") << QRect(0, 0, 819, 440);
    }
    void the_window_opens_at_its_size_within_the_screen()
    {
        QFETCH(QRect, available);
        TempDataDir dir;
        MainWindow window;
        WindowFit::place(window, available);
        const QImage shown = on_screen(window);
        const bool roomy = available.width() >= 1000 && available.height() >= 760;
        if (roomy)
            QCOMPARE(window.size(), WindowFit::OPENING_SIZE);
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4").arg(window.frameGeometry().x()).arg(window.frameGeometry().y())
                                   .arg(window.frameGeometry().width()).arg(window.frameGeometry().height())));
        QVERIFY(window.minimumWidth() <= available.width() && window.minimumHeight() <= available.height());
        if (!roomy)
            QVERIFY(window.width() >= available.width() - 1 || window.height() >= available.height() - 60);
        // The whole window reaches the screen at the device pixel ratio.
        QCOMPARE(shown.size(), window.size() * ratio());
    }

    // The record form, the growth report and 治疗与用药, opened over the main window on
    // this screen (800×600 device pixels, so 533×400 at 150 % and 400×300 at
    // 200 %): wholly on the screen, the content scrolling where the window
    // is smaller than it, and every button in reach of the mouse.
    void dialogs_open_within_the_screen_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("button"); // the one that closes it
        QTest::newRow("record form") << QStringLiteral("record") << QStringLiteral("取消");
        QTest::newRow("record form, editing") << QStringLiteral("edit") << QStringLiteral("取消");
        QTest::newRow("growth report") << QStringLiteral("report") << QStringLiteral("关闭");
        QTest::newRow("treatments") << QStringLiteral("care") << QStringLiteral("关闭");
    }
    void dialogs_open_within_the_screen()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, button);
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"安安","gender":"男","birthday":"2016-03-15"}])");
        dir.write("records_a.json", R"([{"date":"2024-01-05","naked_right":"4.8","axl_right":"23.10","id":"1"},)"
                                    R"({"date":"2023-01-05","naked_right":"4.9","axl_right":"23.00","id":"2"}])");
        MainWindow window;
        WindowFit::place(window, WindowFit::available_area(window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        std::unique_ptr<QDialog> shown;
        QSize specified;
        if (dialog == QLatin1String("report")) {
            shown = std::make_unique<GrowthReportDialog>(&window, QStringLiteral("a"));
            specified = QSize(900, 600);
        } else if (dialog == QLatin1String("care")) {
            shown = std::make_unique<CareDialog>(&window, QStringLiteral("a"));
            specified = QSize(640, 480);
        } else {
            std::optional<Record> record;
            if (dialog == QLatin1String("edit"))
                record = RecordManager::get_records(QStringLiteral("a")).front();
            shown = std::make_unique<RecordDialog>(&window, QStringLiteral("a"), record);
            specified = QSize(650, 600);
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        const QRect available = shown->screen()->availableGeometry();
        const QRect frame = shown->frameGeometry();
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3×%4 on %5×%6")
                                                            .arg(frame.x()).arg(frame.y()).arg(frame.width())
                                                            .arg(frame.height()).arg(available.width())
                                                            .arg(available.height())));
        // The sizes it was made with, as far as they fit.
        const QSize room = available.size() - (frame.size() - shown->size());
        QCOMPARE(shown->minimumSize(), specified.boundedTo(room));
        auto* scroll = shown->findChild<QScrollArea*>();
        QVERIFY(scroll);
        if (shown->height() < specified.height())
            QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Every button below the content lies wholly in view.
        for (QPushButton* below : shown->findChildren<QPushButton*>()) {
            if (scroll->isAncestorOf(below) || !below->isVisible())
                continue;
            const QRect in_dialog(below->mapTo(shown.get(), QPoint(0, 0)), below->size());
            QVERIFY2(shown->rect().contains(in_dialog), qPrintable(below->text()));
            QCOMPARE(below->visibleRegion().boundingRect(), below->rect());
        }
        QPushButton* closing = button_with_text(shown.get(), button);
        QVERIFY(closing);
        QTest::mouseClick(closing, Qt::LeftButton);
        QTRY_VERIFY(!shown->isVisible());
    }

    void point_and_pixel_sized_texts_grow_alike()
    {
        // The menu and the home summary are sized in points, the tabs and
        // buttons in pixels by the style sheet: 10 pt is 13.3 px at 96 dpi.
        QWidget holder;
        auto* layout = new QHBoxLayout(&holder);
        auto* in_points = new QLabel(QStringLiteral("视力检查记录"));
        QFont font = in_points->font();
        font.setPointSizeF(10);
        in_points->setFont(font);
        auto* in_pixels = new QLabel(QStringLiteral("视力检查记录"));
        in_pixels->setStyleSheet(QStringLiteral("font-size: 14px;"));
        layout->addWidget(in_points);
        layout->addWidget(in_pixels);
        holder.setStyleSheet(QStringLiteral("QWidget { background: white; color: black; }"));
        on_screen(holder);
        const int points_ink = ink_height(in_points->grab().toImage().convertToFormat(QImage::Format_RGB32));
        const int pixels_ink = ink_height(in_pixels->grab().toImage().convertToFormat(QImage::Format_RGB32));
        QVERIFY(points_ink > 0 && pixels_ink > 0);
        const double expected = (10.0 * 96 / 72) / 14.0;
        const double proportion = static_cast<double>(points_ink) / pixels_ink;
        QVERIFY2(std::abs(proportion - expected) < 0.12,
                 qPrintable(QStringLiteral("%1 / %2 device pixels").arg(points_ink).arg(pixels_ink)));
        // Both in device pixels: the glyphs of 14 px fill most of 14 logical pixels.
        QVERIFY2(pixels_ink >= 10 * ratio() && pixels_ink <= 15 * ratio(), qPrintable(QString::number(pixels_ink)));
    }

    void the_trend_chart_is_drawn_at_device_pixels()
    {
        ChartWidget chart;
        chart.resize(600, 400);
        chart.setData({QStringLiteral("2026-01-01"), QStringLiteral("2026-06-01")}, {4.8, 4.9}, {5.0, 4.9},
                      QStringLiteral("裸眼视力"));
        const QImage image = on_screen(chart);
        QCOMPARE(image.size(), chart.size() * ratio());
        if (!whole_ratio())
            return; // a one-logical-pixel line spans whole device pixels only at whole ratios
        // A grid line one logical pixel thick covers exactly `ratio` device
        // rows in its own colour: a picture made at one pixel per logical
        // pixel and enlarged has blurred or doubled rows instead.
        const auto crisp_grid_lines = [](const QImage& picture) {
            int crisp = 0;
            for (const Run& run : runs_down(picture, static_cast<int>((50 + 7) * ratio()), 0xfafafa))
                crisp += run.one_colour && run.colour == 0xe0e0e0u && run.length == static_cast<int>(ratio()) ? 1 : 0;
            return crisp;
        };
        QVERIFY2(crisp_grid_lines(image) >= 5, qPrintable(QString::number(crisp_grid_lines(image))));
        for (const QImage& enlarged : enlarged_from_logical_pixels(chart, image.size()))
            QCOMPARE(crisp_grid_lines(enlarged), 0);
    }

    void the_growth_chart_is_drawn_at_device_pixels()
    {
        AgeChartWidget chart;
        chart.resize(600, 400);
        chart.set_chart(growth_chart());
        const QImage image = on_screen(chart);
        QCOMPARE(image.size(), chart.size() * ratio());
        if (!whole_ratio())
            return;
        // Its hairline grid covers at most `ratio` device rows, which an
        // enlarged picture, spreading each logical pixel, never does.
        const auto thin_lines = [](const QImage& picture) {
            const int column = picture.width() / 2;
            int thin = 0;
            for (const Run& run : runs_down(picture, column, picture.pixel(column, picture.height() / 2)))
                thin += run.length <= static_cast<int>(ratio()) ? 1 : 0;
            return thin;
        };
        QVERIFY2(thin_lines(image) >= 3, qPrintable(QString::number(thin_lines(image))));
        for (const QImage& enlarged : enlarged_from_logical_pixels(chart, image.size()))
            QVERIFY2(thin_lines(enlarged) < 3, qPrintable(QString::number(thin_lines(enlarged))));
    }

    void icons_come_at_the_device_pixel_ratio()
    {
        const QPixmap icon = program_icon().pixmap(QSize(32, 32));
        QCOMPARE(icon.devicePixelRatio(), ratio());
        QVERIFY2(icon.width() >= std::floor(32 * ratio()), qPrintable(QString::number(icon.width())));
    }
};

int main(int argc, char* argv[])
{
    user_chose_scaling = DisplayScaling::chosen_by_user();
    DisplayScaling::prepare();
    QApplication app(argc, argv);
    TestScaling suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "test_scaling.moc"
