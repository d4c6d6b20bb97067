// The care file in the growth report and in the PDF: the rates before,
// during and after each treatment, worked out by hand below, and the
// treatments and marks on the charts.
#include "compute/care_text.h"
#include "growth_view/growth_charts.h"
#include "printout/child_report.h"
#include "printout/pdf_report.h"
#include "report/age_chart_widget.h"
#include "report/care_periods_view.h"
#include "report/growth_report_dialog.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/file_texts.h"
#include "support/modal_answerer.h"
#include "support/pdf_reading.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"

#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString CHILD = QStringLiteral("20230101080000");

const QByteArray REGISTRY = on_disk(R"([
  {
    "id": "20230101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2015-04-12",
    "note": ""
  }
])");

struct Exam {
    const char* date;
    const char* axl[2];
    const char* sphere[2];
    const char* cylinder[2];
    const char* mark; // nullptr: unrecorded
};

// Three years, SE = S + C / 2:
//   date        AXL R/L       SE R / L        mark
//   2023-03-10  23.62 23.55   -0.875 -0.625   否
//   2023-08-25  23.80 23.72   -1.25  -0.875   是
//   2024-02-20  23.92 23.83   -1.50  -1.25    是
//   2024-08-30  24.00 23.90   -1.25  -1.125   (under ortho-k)
//   2025-02-28  24.05 23.96   -1.00  -1.00    否 (under ortho-k)
//   2025-09-05  24.12 24.02   -1.75  -1.50    是
//   2026-03-06  24.18 24.07   -1.875 -1.75
const Exam EXAMS[] = {
    {"2023-03-10", {"23.62", "23.55"}, {"-0.75", "-0.50"}, {"-0.25", "-0.25"}, "否"},
    {"2023-08-25", {"23.80", "23.72"}, {"-1.00", "-0.75"}, {"-0.50", "-0.25"}, "是"},
    {"2024-02-20", {"23.92", "23.83"}, {"-1.25", "-1.00"}, {"-0.50", "-0.50"}, "是"},
    {"2024-08-30", {"24.00", "23.90"}, {"-1.00", "-1.00"}, {"-0.50", "-0.25"}, nullptr},
    {"2025-02-28", {"24.05", "23.96"}, {"-0.75", "-0.75"}, {"-0.50", "-0.50"}, "否"},
    {"2025-09-05", {"24.12", "24.02"}, {"-1.50", "-1.25"}, {"-0.50", "-0.50"}, "是"},
    {"2026-03-06", {"24.18", "24.07"}, {"-1.50", "-1.50"}, {"-0.75", "-0.50"}, nullptr},
};

QString record_id(const Exam& exam)
{
    return QString::fromLatin1(exam.date).remove(QLatin1Char('-')) + QStringLiteral("093000");
}

// The records file, newest first, and the care file: atropine from
// 2023-09-01 on, ortho-k from 2024-06-01 to 2025-06-30.
void write_files(bool with_care)
{
    QStringList elements;
    QStringList marks;
    for (const Exam& exam : EXAMS) {
        elements.prepend(QStringLiteral("  {\n    \"date\": \"%1\",\n"
                                        "    \"sphere_right\": \"%2\",\n    \"sphere_left\": \"%3\",\n"
                                        "    \"cylinder_right\": \"%4\",\n    \"cylinder_left\": \"%5\",\n"
                                        "    \"axl_right\": \"%6\",\n    \"axl_left\": \"%7\",\n"
                                        "    \"id\": \"%8\"\n  }")
                             .arg(QLatin1String(exam.date), QLatin1String(exam.sphere[0]),
                                  QLatin1String(exam.sphere[1]), QLatin1String(exam.cylinder[0]),
                                  QLatin1String(exam.cylinder[1]), QLatin1String(exam.axl[0]),
                                  QLatin1String(exam.axl[1]), record_id(exam)));
        if (exam.mark)
            marks << QStringLiteral("\"%1\": \"%2\"").arg(record_id(exam), QString::fromUtf8(exam.mark));
    }
    write_data_file(QStringLiteral("children.json"), REGISTRY);
    write_data_file(QStringLiteral("records_") + CHILD + QStringLiteral(".json"),
                    on_disk(QStringLiteral("[\n") + elements.join(QStringLiteral(",\n")) + QStringLiteral("\n]")));
    if (!with_care)
        return;
    write_data_file(QStringLiteral("care_") + CHILD + QStringLiteral(".json"),
                    (QStringLiteral("{\"treatments\": ["
                                    "{\"id\": \"t1\", \"kind\": \"低浓度阿托品\", \"detail\": \"0.01%\", \"eyes\": \"双眼\", "
                                    "\"start\": \"2023-09-01\", \"end\": \"\", \"note\": \"\"}, "
                                    "{\"id\": \"t2\", \"kind\": \"角膜塑形镜\", \"detail\": \"\", \"eyes\": \"双眼\", "
                                    "\"start\": \"2024-06-01\", \"end\": \"2025-06-30\", \"note\": \"\"}], "
                                    "\"cycloplegic_refraction\": {")
                     + marks.join(QStringLiteral(", ")) + QStringLiteral("}}"))
                        .toUtf8());
}

const QString ORTHO_K_LINE = QStringLiteral("戴角膜塑形镜期间（2024-06-01 至 2025-06-30）的 2 次检查（2024-08-30、2025-02-28）"
                                            "验光测得的是塑形后的角膜：这些检查的等效球镜和由它们算出的年变化不反映眼球的增长。");

const QString ORTHO_K_SE = QStringLiteral("等效球镜未评估：戴角膜塑形镜时验光测得的是塑形后的角膜，等效球镜不反映眼球的增长");

// Rate = change / years between (whole calendar years, then the days left over
// in days of the next year), rounded once:
//   before 2023-09-01: 2023-03-10 and 2023-08-25, 168 days, under six months;
//   atropine: 2024-02-20 -> 2026-03-06, 2 years and 14 of 365 days: AXL +0.26 / +0.24 -> +0.1276 / +0.1177;
//     SE without the two exams under ortho-k, -0.375 / -0.50 -> -0.1840 / -0.2453;
//   ortho-k: 2024-08-30 -> 2025-02-28, 182 of 365 days: AXL +0.05 / +0.06 -> +0.1003 / +0.1203, no SE;
//   after it: 2025-09-05 -> 2026-03-06, 182 of 365 days: AXL +0.06 / +0.05, SE -0.125 / -0.25 -> -0.2507 / -0.5014.
const QStringList PERIOD_LINES = {
    "开始治疗前（2023-03-10 至 2023-08-31，2 次检查）",
    "未评估：这一时期有数值的第一次和最后一次检查相隔不到6个月",
    "低浓度阿托品 0.01%，双眼（2023-09-01 起，进行中，5 次检查）",
    "右眼：眼轴 +0.13 mm/年（2024-02-20 至 2026-03-06，5 次检查）；等效球镜 -0.18 D/年（2024-02-20 至 2026-03-06，3 次检查）",
    "左眼：眼轴 +0.12 mm/年（2024-02-20 至 2026-03-06，5 次检查）；等效球镜 -0.25 D/年（2024-02-20 至 2026-03-06，3 次检查）",
    "等效球镜所依据的检查中，2026-03-06 未标记为散瞳验光。",
    "角膜塑形镜，双眼（2024-06-01 至 2025-06-30，2 次检查）",
    "右眼：眼轴 +0.10 mm/年（2024-08-30 至 2025-02-28，2 次检查）；" + ORTHO_K_SE,
    "左眼：眼轴 +0.12 mm/年（2024-08-30 至 2025-02-28，2 次检查）；" + ORTHO_K_SE,
    "角膜塑形镜 停用后（2025-07-01 起，2 次检查）",
    "右眼：眼轴 +0.12 mm/年（2025-09-05 至 2026-03-06，2 次检查）；等效球镜 -0.25 D/年（2025-09-05 至 2026-03-06，2 次检查）",
    "左眼：眼轴 +0.10 mm/年（2025-09-05 至 2026-03-06，2 次检查）；等效球镜 -0.50 D/年（2025-09-05 至 2026-03-06，2 次检查）",
    "等效球镜所依据的检查中，2026-03-06 未标记为散瞳验光。",
};

int distance(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green())
        + std::abs(qBlue(pixel) - colour.blue());
}

// The shade a band of `colour` gives over a chart's background.
QColor shaded(const QColor& colour)
{
    const QColor background(0xfa, 0xfa, 0xfa);
    const auto mix = [](int over, int under) {
        return (over * AgeChart::BAND_ALPHA + under * (255 - AgeChart::BAND_ALPHA) + 127) / 255;
    };
    return QColor(mix(colour.red(), background.red()), mix(colour.green(), background.green()),
                  mix(colour.blue(), background.blue()));
}

int pixels_of(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += distance(image.pixel(x, y), colour) <= 6 ? 1 : 0;
    }
    return count;
}

} // namespace

class TestCareReport : public QObject {
    Q_OBJECT

private slots:
    void init() { freeze_clock("2026-06-10 09:00:00"); }
    void cleanup() { reset_seams(); }

    void the_report_shows_each_period_and_the_treatments_on_its_charts()
    {
        TempDataDir data;
        write_files(true);
        GrowthReportDialog dialog(nullptr, CHILD);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.care_title_label->isVisible());
        QCOMPARE(dialog.care_title_label->text(), QStringLiteral("治疗期间的变化"));
        QCOMPARE(dialog.care_periods->lines(), PERIOD_LINES + QStringList{PERIODS_NOTE});
        // All of it drawn, wrapped to the width the report gives it.
        CarePeriodsView* periods = dialog.care_periods;
        QCOMPARE(periods->height(), periods->heightForWidth(periods->width()));
        QVERIFY(periods->heightForWidth(periods->width() / 2) > periods->height());
        const QImage drawn = periods->grab().toImage();
        int ink = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x)
                ink += qGray(drawn.pixel(x, y)) < 140 ? 1 : 0;
        }
        QVERIFY2(ink > 3000, qPrintable(QString::number(ink)));
        // The exam table's SE under ortho-k is named where the report says what its figures lack.
        QVERIFY(dialog.gaps_label->isVisible());
        QCOMPARE(dialog.gaps_label->text(), ORTHO_K_LINE);

        for (const AgeChartWidget* chart : {dialog.axial_chart, dialog.se_chart}) {
            const AgeChart& shown = chart->chart();
            QCOMPARE(shown.bands.size(), std::size_t(2));
            QCOMPARE(shown.bands[0].label, QStringLiteral("低浓度阿托品"));
            QCOMPARE(shown.bands[1].label, QStringLiteral("角膜塑形镜"));
            // Born 2015-04-12: ortho-k from 3338 to 3732 days of age.
            QCOMPARE(shown.bands[1].from_age, 3338 / 365.25);
            QCOMPARE(shown.bands[1].to_age, 3732 / 365.25);
            std::vector<bool> filled;
            for (const AgeChart::Point& point : shown.right)
                filled.push_back(point.filled);
            QCOMPARE(filled, (std::vector<bool>{false, true, true, false, false, true, false}));
            QCOMPARE(shown.filled_legend, QStringLiteral("散瞳验光"));
            QCOMPARE(shown.hollow_legend, QStringLiteral("未散瞳或未记录"));
        }
        // The report writes nothing.
        QCOMPARE(data_dir_entries(), QStringList({"care_20230101080000.json", "children.json",
                                                  "records_20230101080000.json"}));
    }

    void without_treatments_the_report_says_so()
    {
        TempDataDir data;
        write_files(false);
        GrowthReportDialog dialog(nullptr, CHILD);
        QCOMPARE(dialog.care_periods->lines(), QStringList{NO_TREATMENTS});
        QVERIFY(dialog.axial_chart->chart().bands.empty());
        // Nothing is marked: every point hollow.
        for (const AgeChart::Point& point : dialog.axial_chart->chart().right)
            QVERIFY(!point.filled);
        QVERIFY(!data.exists(QStringLiteral("care_") + CHILD + QStringLiteral(".json")));
    }

    // The figures stand without the care file; its part says it was not read.
    void a_care_file_it_cannot_read_leaves_the_rest_of_the_report()
    {
        TempDataDir data;
        write_files(false);
        const QByteArray broken = "{\"treatments\": 3}";
        data.write(QStringLiteral("care_") + CHILD + QStringLiteral(".json"), broken);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        GrowthReportDialog dialog(nullptr, CHILD);
        dialog.show();
        QTRY_VERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QVERIFY2(box->text.contains(QStringLiteral("care_20230101080000.json")), qPrintable(box->text));
        QCOMPARE(dialog.care_periods->lines(), QStringList{QStringLiteral("治疗与用药记录读取失败，请检查数据文件")});
        QCOMPARE(dialog.exam_table->rowCount(), 7);
        QVERIFY(dialog.charts_widget->isVisible());
        QCOMPARE(data.read(QStringLiteral("care_") + CHILD + QStringLiteral(".json")), broken);
    }

    // In the PDF after the assessment, before the sources, period by period.
    void the_pdf_gives_the_periods()
    {
        REQUIRE_POPPLER();
        TempDataDir data;
        write_files(true);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("报告.pdf"));
        PdfReport::write(pdf, ChildReport::read(CHILD, QDate(2026, 6, 10)));
        const QString text = pdf_text(pdf).simplified().remove(QLatin1Char(' '));
        int at = text.indexOf(QStringLiteral("变化评估"));
        QVERIFY(at >= 0);
        for (const QString& line : PERIOD_LINES + QStringList{PERIODS_NOTE}) {
            const int found = text.indexOf(QString(line).remove(QLatin1Char(' ')), at);
            QVERIFY2(found > at, qPrintable(line + QStringLiteral(" missing in order in:\n") + text));
            at = found;
        }
        QVERIFY(text.indexOf(QStringLiteral("参考依据"), at) > at);
        QVERIFY(text.contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
        // Under the growth overview's title, before its table.
        const int ortho_k = text.indexOf(QString(ORTHO_K_LINE).remove(QLatin1Char(' ')));
        QVERIFY2(ortho_k > text.indexOf(QStringLiteral("成长概况")) && ortho_k < text.indexOf(QStringLiteral("检查日期")),
                 qPrintable(text));
        // Each exam's mark stands in its section, when one was given: in
        // the page's layout, a row of the exam's table.
        const QStringList rows = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                     .split(QLatin1Char('\n'));
        const auto section = [&rows](int number) {
            QStringList found;
            bool inside = false;
            for (const QString& row : rows) {
                if (row.contains(QStringLiteral("第 %1 次检查").arg(number)))
                    inside = true;
                else if (row.contains(QStringLiteral("第 %1 次检查").arg(number + 1)))
                    inside = false;
                if (inside && row.contains(QStringLiteral("散瞳验光")))
                    found << row.simplified();
            }
            return found;
        };
        QCOMPARE(section(1), QStringList{"散瞳验光 否"});
        QCOMPARE(section(2), QStringList{"散瞳验光 是"});
        QCOMPARE(section(4), QStringList{});
    }

    // The charts on the page carry the bands: the atropine shade is there
    // with the care file and nowhere without it.
    void the_pdf_charts_carry_the_bands_data()
    {
        QTest::addColumn<bool>("with_care");
        QTest::newRow("with treatments") << true;
        QTest::newRow("without") << false;
    }

    void the_pdf_charts_carry_the_bands()
    {
        QFETCH(bool, with_care);
        REQUIRE_POPPLER();
        TempDataDir data;
        write_files(with_care);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("chart.pdf"));
        PdfReport::write(pdf, ChildReport::read(CHILD, QDate(2026, 6, 10)));
        int shade = 0;
        for (int page = 1; page <= pdf_page_count(pdf); ++page)
            shade += pixels_of(pdf_page_image(pdf, page, 100), shaded(treatment_colour(QStringLiteral("低浓度阿托品"))));
        if (with_care)
            QVERIFY2(shade > 2000, qPrintable(QString::number(shade)));
        else
            QCOMPARE(shade, 0);
    }
};

QTEST_MAIN(TestCareReport)
#include "test_care_report.moc"
