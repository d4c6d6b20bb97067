// The PDF report: its text can be found and copied, its fonts travel with it,
// and a page break never cuts a table row.
#include "compute/growth_text.h"
#include "growth_view/age_chart.h"
#include "growth_view/growth_table.h"
#include "printout/child_report.h"
#include "printout/page_flow.h"
#include "printout/pdf_report.h"
#include "store/store_error.h"
#include "support/data_files.h"
#include "support/export_fixture.h"
#include "support/pdf_reading.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtMath>
#include <QTest>

namespace {

// `count` records of every field, each with a note of `note_lines` lines.
QByteArray many_records(int count, int note_lines)
{
    QByteArray records = "[";
    for (int i = 0; i < count; ++i) {
        const QByteArray date = QDate(2020, 1, 1).addDays(i * 30).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        records += QByteArray(i ? "," : "") + "{\"date\": \"" + date + "\", \"location\": \"眼科中心\"";
        for (const char* key : {"naked_right", "naked_left", "sphere_right", "sphere_left", "axl_right", "axl_left",
                                "k1_right", "k1_left", "cct_right", "cct_left", "rt_right", "rt_left"})
            records += QByteArray(", \"") + key + "\": \"1." + QByteArray::number(i) + "\"";
        QByteArray note;
        for (int line = 1; line <= note_lines; ++line)
            note += "第 " + QByteArray::number(line) + " 行\\n";
        records += ", \"notes\": \"" + note + "完\", \"id\": \"r" + QByteArray::number(i) + "\"}";
    }
    return records + "]";
}

// The export fixture's data, with 小明's records replaced where `xiaoming_records`
// is given, and his report on it as on 2026-12-24, written as `name` into a
// folder of its own.
struct FixtureReport {
    explicit FixtureReport(const QString& name, const QByteArray& xiaoming_records = QByteArray())
    {
        write_export_fixture();
        if (!xiaoming_records.isNull())
            write_data_file(QStringLiteral("records_") + XIAOMING_ID + QStringLiteral(".json"), xiaoming_records);
        pdf = out.filePath(name);
        PdfReport::write(pdf, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));
    }

    TempDataDir dir;
    QTemporaryDir out;
    QString pdf;
};

// A child born 2014-01-01 with `count` exams half a year apart from the age
// of `first_age` on, each with sphere, cylinder and axial length of both
// eyes, and the note `note`; the report on it as on 2026-12-24.
struct GrowingChild {
    GrowingChild(int count, double first_age, const QString& note = QString())
    {
        QString registry = QStringLiteral(R"([{"id": "g", "name": "成长", "gender": "女", "birthday": "2014-01-01", "note": "%1"}])")
                               .arg(note);
        write_data_file(QStringLiteral("children.json"), registry.toUtf8());
        QByteArray records = "[";
        for (int i = 0; i < count; ++i) {
            const QDate date = QDate(2014, 1, 1).addDays(qRound((first_age + 0.5 * i) * 365.25));
            records += QByteArray(i ? "," : "") + "{\"date\": \"" + date.toString(QStringLiteral("yyyy-MM-dd")).toUtf8()
                + "\", \"naked_right\": \"4.8\", \"naked_left\": \"4.9\", \"sphere_right\": \"-"
                + QByteArray::number(0.25 * i, 'f', 2) + "\", \"cylinder_right\": \"-0.25\", \"sphere_left\": \"-"
                + QByteArray::number(0.2 * i, 'f', 2) + "\", \"cylinder_left\": \"-0.50\", \"axl_right\": \""
                + QByteArray::number(23.0 + 0.15 * i, 'f', 2) + "\", \"axl_left\": \""
                + QByteArray::number(22.9 + 0.12 * i, 'f', 2) + "\", \"id\": \"" + QByteArray::number(i) + "\"}";
        }
        write_data_file(QStringLiteral("records_g.json"), records + "]");
        pdf = out.filePath(QStringLiteral("成长.pdf"));
        PdfReport::write(pdf, ChildReport::read(QStringLiteral("g"), QDate(2026, 12, 24)));
    }

    TempDataDir dir;
    QTemporaryDir out;
    QString pdf;
};

// Whether every pixel of `image` outside `inside` is white.
bool blank_outside(const QImage& image, const QRect& inside, QString* where)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inside.contains(x, y))
                continue;
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) < 245 || qGreen(pixel) < 245 || qBlue(pixel) < 245) {
                *where = QStringLiteral("(%1, %2)").arg(x).arg(y);
                return false;
            }
        }
    }
    return true;
}

// Lines of `text` with no white space, as pdftotext gives them or not.
QStringList compact_lines(const QString& text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n')))
        lines.append(line.remove(QRegularExpression(QStringLiteral("\\s"))));
    return lines;
}

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT

private slots:
    void report_text_can_be_found_and_copied()
    {
        REQUIRE_POPPLER();
        const FixtureReport report(QStringLiteral("报告.pdf"));
        const QString& pdf = report.pdf;

        const QString text = pdf_text(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        for (const QString& expected :
             {QStringLiteral("小明"), QStringLiteral("2024-09-02"), QStringLiteral("2024-01-05"),
              QStringLiteral("市眼科医院"), QStringLiteral("视力检查报告"), QStringLiteral("报告生成日期"),
              QStringLiteral("2026-12-24"), QStringLiteral("眼轴长(AXL)"), QStringLiteral("角膜散光(ΔK)"),
              QStringLiteral("中央角膜厚度(CCT)"), QStringLiteral("μm"), QStringLiteral("第二行"),
              // The growth part: age, table, chart, assessment, next check and sources.
              QStringLiteral("10岁9个月"), QStringLiteral("成长概况"), QStringLiteral("4.6 (0.4)"),
              QStringLiteral("眼轴与等效球镜曲线"), QStringLiteral("非近视儿童平均眼轴 (Yii 2023)"), QStringLiteral("变化评估"),
              QStringLiteral("眼轴增长快于同龄非近视儿童"), QStringLiteral("2024-12-02"),
              QStringLiteral("已超过建议检查时间"), QStringLiteral("参考依据"), QStringLiteral("GB/T 11533"),
              QStringLiteral("本报告仅供参考，不能代替医生的诊断。")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        // The older exam is the first one.
        QVERIFY(text.indexOf(QStringLiteral("2024-01-05")) < text.indexOf(QStringLiteral("2024-09-02")));
        // The summary comes before the exams in detail.
        QVERIFY(text.indexOf(QStringLiteral("成长概况")) < text.indexOf(QStringLiteral("第 1 次检查")));
        // "请选择矫正方式" means nothing was chosen: it is not printed.
        QVERIFY(!text.contains(QStringLiteral("请选择矫正方式")));
    }

    void the_axial_length_chart_is_drawn()
    {
        REQUIRE_POPPLER();
        const FixtureReport report(QStringLiteral("chart.pdf"));
        const QString& pdf = report.pdf;
        const QImage page = pdf_page_image(pdf, 1, 100);
        QVERIFY(!page.isNull());
        // A4 at 100 dpi.
        QCOMPARE(page.size(), QSize(827, 1170));
        const auto count = [&page](QRgb colour) {
            int found = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    const QRgb pixel = page.pixel(x, y);
                    found += qAbs(qRed(pixel) - qRed(colour)) < 10 && qAbs(qGreen(pixel) - qGreen(colour)) < 10
                        && qAbs(qBlue(pixel) - qBlue(colour)) < 10;
                }
            }
            return found;
        };
        // Each eye's line and points, in the colours of the analysis chart.
        QVERIFY2(count(qRgb(0x34, 0x98, 0xdb)) > 150, qPrintable(QString::number(count(qRgb(0x34, 0x98, 0xdb)))));
        QVERIFY2(count(qRgb(0x2e, 0xcc, 0x71)) > 150, qPrintable(QString::number(count(qRgb(0x2e, 0xcc, 0x71)))));
    }

    void without_a_birthday_the_report_says_why_ages_are_missing()
    {
        REQUIRE_POPPLER();
        TempDataDir dir;
        write_data_file(QStringLiteral("children.json"), R"([{"id": "c", "name": "无生日", "gender": "女"}])");
        write_data_file(QStringLiteral("records_c.json"), R"([{"date": "2024-05-06", "axl_right": "23.1", "id": "1"}])");
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("r.pdf"));
        PdfReport::write(pdf, ChildReport::read(QStringLiteral("c"), QDate(2026, 12, 24)));
        const QString text = pdf_text(pdf);
        QVERIFY2(text.contains(QStringLiteral("没有可用的出生日期")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("眼轴与等效球镜曲线")));
        QVERIFY(text.contains(QStringLiteral("2024-05-06")));
        QVERIFY(text.contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
    }

    // A chart paints inside the rectangle it is given, nothing past it: not
    // a tick beyond the last age, not a legend wider than a half page.
    void a_chart_draws_nothing_outside_its_area_data()
    {
        QTest::addColumn<double>("first_age");
        QTest::addColumn<double>("last_age");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("with_levels");
        QTest::newRow("odd first year, two-year ticks") << 5.3 << 13.6 << 900 << false;
        QTest::newRow("ages 3 to 12") << 3.2 << 11.8 << 900 << false;
        QTest::newRow("even years") << 6.4 << 12.9 << 900 << false;
        QTest::newRow("half a page, levels and reference") << 5.3 << 13.6 << 420 << true;
        QTest::newRow("narrow") << 7.0 << 9.0 << 300 << true;
    }

    void a_chart_draws_nothing_outside_its_area()
    {
        QFETCH(double, first_age);
        QFETCH(double, last_age);
        QFETCH(int, width);
        QFETCH(bool, with_levels);
        AgeChart chart;
        chart.title = QStringLiteral("眼轴长度随年龄的变化");
        chart.value_axis = QStringLiteral("眼轴 (mm)");
        chart.right = {{first_age, 23.0}, {(first_age + last_age) / 2, 23.6}, {last_age, 24.4}};
        chart.left = {{first_age, 22.9}, {last_age, 24.1}};
        for (double age = 6; age <= 18; age += 0.5)
            chart.reference.push_back({age, 22.5 + 0.08 * (age - 6)});
        chart.reference_name = QStringLiteral("非近视儿童平均眼轴 (Yii 2023)");
        if (with_levels) {
            chart.levels = {{23.0, QStringLiteral("近视"), QColor(0xe7, 0x4c, 0x3c)}};
            chart.level_legend = QStringLiteral("近视界值 SE ≤ -0.50 D");
        }
        QImage image(width + 200, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect area(100, 100, width, 300);
        {
            QPainter painter(&image);
            chart.paint(painter, area);
        }
        QString where;
        QVERIFY2(blank_outside(image, area, &where), qPrintable(where));
    }

    void the_growth_table_headers_never_break_inside_a_word()
    {
        REQUIRE_POPPLER();
        const GrowingChild child(9, 6.4);
        const QStringList lines = compact_lines(pdf_text(child.pdf));
        for (const QString& header : growth_table_headers()) {
            for (QString line : header.split(QLatin1Char('\n'))) {
                line.remove(QLatin1Char(' '));
                bool whole = false;
                for (const QString& printed : lines)
                    whole = whole || printed.contains(line);
                QVERIFY2(whole, qPrintable(line + QStringLiteral(" broken in:\n") + lines.join(QLatin1Char('\n'))));
            }
        }
    }

    void the_spherical_equivalent_chart_stands_beside_the_axial_one()
    {
        REQUIRE_POPPLER();
        const GrowingChild child(9, 6.4);
        const QString text = pdf_text(child.pdf);
        QVERIFY2(text.contains(QStringLiteral("眼轴长度随年龄的变化")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("等效球镜随年龄的变化")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("近视界值")));
        // Side by side: both charts' titles on one page, the same height.
        for (int page = 1; page <= pdf_page_count(child.pdf); ++page) {
            const QString on_page = pdf_text(child.pdf, page);
            QCOMPARE(on_page.contains(QStringLiteral("眼轴长度随年龄的变化")),
                     on_page.contains(QStringLiteral("等效球镜随年龄的变化")));
        }
    }

    // Every page keeps its margins clear: what is drawn stays on the page
    // the printer prints, footer included.
    void nothing_is_drawn_in_the_margins_data()
    {
        QTest::addColumn<double>("first_age");
        QTest::newRow("from 5 years 4 months") << 5.3;
        QTest::newRow("from 3 years 2 months") << 3.2;
        QTest::newRow("from 6 years 5 months") << 6.4;
    }

    void nothing_is_drawn_in_the_margins()
    {
        REQUIRE_POPPLER();
        QFETCH(double, first_age);
        const GrowingChild child(17, first_age);
        const int pages = pdf_page_count(child.pdf);
        QVERIFY(pages > 1);
        for (int page = 1; page <= pages; ++page) {
            const QImage image = pdf_page_image(child.pdf, page, 100);
            QCOMPARE(image.size(), QSize(827, 1170));
            // The margins of 15 mm left, right and top and 12 mm at the bottom,
            // less a pixel for the rounding of the page.
            const double dots = 100 / 25.4;
            const QRect body(QPoint(qFloor(15 * dots) - 1, qFloor(15 * dots) - 1),
                             QPoint(qCeil((210 - 15) * dots) + 1, qCeil((297 - 12) * dots) + 1));
            QString where;
            QVERIFY2(blank_outside(image, body, &where), qPrintable(QStringLiteral("page %1 at %2").arg(page).arg(where)));
        }
    }

    // The child's note, however long, reaches the file whole and in order,
    // continued on the next page as the exam notes are.
    void a_long_child_note_is_printed_whole_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("3,000 characters") << 3000;
        QTest::newRow("9,000 characters") << 9000;
    }

    void a_long_child_note_is_printed_whole()
    {
        REQUIRE_POPPLER();
        QFETCH(int, length);
        // Characters the rest of the report never uses, so that picking them
        // out of the whole text gives back the note alone.
        QString note;
        for (int i = 0; i < length; ++i)
            note += QChar(0x4E58 + i % 40);
        const GrowingChild child(2, 8.0, note);
        QString printed;
        for (const QChar c : pdf_text(child.pdf)) {
            if (c.unicode() >= 0x4E58 && c.unicode() < 0x4E58 + 40)
                printed += c;
        }
        QCOMPARE(printed.size(), note.size());
        QCOMPARE(printed, note);
        QVERIFY(pdf_text(child.pdf, 2).contains(QStringLiteral("备注（续）")));
        QVERIFY(pdf_text(child.pdf).contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
    }

    // However many exams push it down the page, the list of sources is never
    // parted from its title nor split across two pages.
    void the_sources_stay_on_one_page()
    {
        REQUIRE_POPPLER();
        const QString last_words =
            QString(reference_sources().constLast()).remove(QRegularExpression(QStringLiteral("\\s"))).right(8);
        for (int exams = 2; exams <= 32; exams += 2) {
            const GrowingChild child(exams, 6.0);
            int title_page = 0;
            int last_source_page = 0;
            for (int page = 1; page <= pdf_page_count(child.pdf); ++page) {
                const QString text = QString(pdf_text(child.pdf, page)).remove(QRegularExpression(QStringLiteral("\\s")));
                if (text.contains(QStringLiteral("参考依据")))
                    title_page = page;
                if (text.contains(last_words))
                    last_source_page = page;
            }
            QVERIFY2(title_page > 0, qPrintable(QString::number(exams)));
            QVERIFY2(title_page == last_source_page,
                     qPrintable(QStringLiteral("%1 exams: title on page %2, last source on page %3")
                                    .arg(exams).arg(title_page).arg(last_source_page)));
        }
    }

    void fonts_are_embedded()
    {
        REQUIRE_POPPLER();
        const FixtureReport report(QStringLiteral("report.pdf"));
        const QString& pdf = report.pdf;
        const QStringList lines = poppler(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Two header lines, then one line a font: name, type, encoding, emb, sub, uni, ...
        QVERIFY2(lines.size() > 2, qPrintable(lines.join(QLatin1Char('\n'))));
        for (const QString& font : lines.mid(2)) {
            QVERIFY2(font.contains(QLatin1String("WenQuanYi")) || font.contains(QLatin1String("MicrosoftYaHei")),
                     qPrintable(font));
            const QStringList columns = font.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == QLatin1String("yes"), qPrintable(font));
        }
    }

    void long_reports_repeat_the_table_header_on_each_page()
    {
        REQUIRE_POPPLER();
        const FixtureReport report(QStringLiteral("long.pdf"), many_records(6, 45));
        const QString& pdf = report.pdf;
        // Every line of every note is there, once.
        const QString all = pdf_text(pdf);
        QCOMPARE(all.count(QStringLiteral("第 45 行")) + all.count(QStringLiteral("第45行")), 6);
        const int pages = pdf_page_count(pdf);
        QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
        int first_exam_page = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = pdf_text(pdf, page);
            // pdftotext drops the spaces between the Chinese and the digits.
            QVERIFY2(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("第%1/%2页").arg(page).arg(pages)),
                     qPrintable(text));
            // A page that does not open with the next exam continues one.
            const QString first_line = text.trimmed().section(QLatin1Char('\n'), 0, 0);
            const bool opens_an_exam = first_line.contains(QStringLiteral("次检查")) && !first_line.contains(QStringLiteral("（续）"));
            if (!first_exam_page && text.contains(QStringLiteral("第 1 次检查")))
                first_exam_page = page;
            else if (first_exam_page && page < pages && !opens_an_exam)
                QVERIFY2(text.contains(QStringLiteral("（续）")) && text.contains(QStringLiteral("项目")), qPrintable(text));
        }
        QVERIFY(first_exam_page > 0);
        QVERIFY(pdf_text(pdf, pages).contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
    }

    // Every page ends with whose report it is (the birthday tells two
    // children of one name apart), its number and the disclaimer, in the
    // foot of the page below all else.
    void every_page_ends_with_the_child_and_the_disclaimer()
    {
        REQUIRE_POPPLER();
        const GrowingChild child(17, 6.4);
        const int pages = pdf_page_count(child.pdf);
        QVERIFY(pages > 2);
        // The printable page ends 12 mm above the paper's edge; its last
        // 11 mm are the foot.
        const QRectF foot(0, 297 - 12 - 11, 210, 11);
        const QRectF above(0, 0, 210, foot.top());
        for (int page = 1; page <= pages; ++page) {
            const QString text = QString(pdf_text_in(child.pdf, page, foot)).remove(QRegularExpression(QStringLiteral("\\s")));
            QVERIFY2(text.startsWith(QStringLiteral("成长·出生日期2014-01-01·视力检查报告·生成于2026-12-24")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("第%1/%2页").arg(page).arg(pages)), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")), qPrintable(text));
            const QString body = pdf_text_in(child.pdf, page, above);
            QVERIFY2(!body.contains(QStringLiteral("生成于")) && !body.contains(QStringLiteral("页")), qPrintable(body));
        }
    }

    void notes_longer_than_a_page_are_printed_whole()
    {
        REQUIRE_POPPLER();
        QByteArray lines;
        for (int line = 1; line <= 150; ++line)
            lines += "第" + QByteArray::number(line) + "行\\n";
        // One line with no break, wrapping over more than a page.
        QByteArray one_line;
        for (int word = 1; word <= 900; ++word)
            one_line += "word" + QByteArray::number(word) + " ";
        const FixtureReport report(QStringLiteral("notes.pdf"),
                                   "[{\"date\": \"2024-01-01\", \"notes\": \"" + lines + "末行\", \"id\": \"1\"},"
                                   " {\"date\": \"2024-02-01\", \"notes\": \"" + one_line + "\", \"id\": \"2\"}]");
        const QString& pdf = report.pdf;
        const QString text = QString(pdf_text(pdf)).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        for (int line = 1; line <= 150; ++line)
            QVERIFY2(text.contains(QStringLiteral("第%1行").arg(line)), qPrintable(QString::number(line)));
        QVERIFY(text.contains(QStringLiteral("末行")));
        const QStringList words = pdf_text(pdf).split(QRegularExpression(QStringLiteral("\\s+")));
        for (int word = 1; word <= 900; ++word)
            QVERIFY2(words.contains(QStringLiteral("word%1").arg(word)), qPrintable(QString::number(word)));
        QVERIFY(text.contains(QStringLiteral("备注（续）")));
    }

    void a_page_break_never_cuts_an_item()
    {
        QRandomGenerator random(17);
        const qreal page_height = 1000;
        PageFlow flow(page_height);
        int added = 0;
        for (int table = 0; table < 40; ++table) {
            // Headings and headers are even, rows odd.
            flow.add_heading({30, nullptr});
            flow.begin_table({24, nullptr}, {24, nullptr});
            for (int row = 0, rows = random.bounded(1, 30); row < rows; ++row, ++added)
                flow.add({qreal(2 * random.bounded(5, 100) + 1), nullptr});
            flow.end_table();
            flow.add_space(20);
        }
        int placed_rows = 0;
        const auto& pages = flow.pages();
        for (std::size_t page = 0; page < pages.size(); ++page) {
            const auto& items = pages[page];
            QVERIFY(!items.empty());
            qreal bottom = 0;
            for (std::size_t i = 0; i < items.size(); ++i) {
                const PageFlow::Placed& placed = items[i];
                QVERIFY(placed.top >= bottom);
                bottom = placed.top + placed.item.height;
                QVERIFY2(bottom <= page_height, qPrintable(QStringLiteral("page %1 item %2").arg(page).arg(i)));
                const qreal h = placed.item.height;
                placed_rows += h != 30 && h != 24 ? 1 : 0;
                // A heading is never last on a page, nor a table header.
                if (i + 1 == items.size())
                    QVERIFY(h != 30 && h != 24);
            }
            // A page that continues a table starts with its header.
            if (page > 0 && items.front().item.height != 30)
                QCOMPARE(items.front().item.height, qreal(24));
        }
        QCOMPARE(placed_rows, added);
    }

    void a_child_no_longer_registered_is_reported()
    {
        TempDataDir dir;
        write_export_fixture();
        try {
            ChildReport::read(QStringLiteral("20990101000000"), QDate(2026, 12, 24));
            QFAIL("no error");
        } catch (const StoreError& error) {
            QCOMPARE(error.description(), QStringLiteral("编号为 “20990101000000” 的孩子已不在孩子名单中，无法生成报告"));
        }
    }

    void an_unwritable_file_is_reported()
    {
        TempDataDir dir;
        write_export_fixture();
        const QString path = dir.file(QStringLiteral("no/such/folder/r.pdf"));
        try {
            PdfReport::write(path, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));
            QFAIL("no error");
        } catch (const StoreError& error) {
            QVERIFY2(error.description().contains(QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path))),
                     qPrintable(error.description()));
        }
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_MAIN(TestPdfReport)
#include "test_pdf_report.moc"
