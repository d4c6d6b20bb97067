// The PDF report: its text can be found and copied, its fonts travel with it,
// and a page break never cuts a table row.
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
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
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

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT

private slots:
    void report_text_can_be_found_and_copied()
    {
        REQUIRE_POPPLER();
        TempDataDir dir;
        write_export_fixture();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("报告.pdf"));
        PdfReport::write(pdf, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));

        const QString text = pdf_text(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        for (const QString& expected :
             {QStringLiteral("小明"), QStringLiteral("2024-09-02"), QStringLiteral("2024-01-05"),
              QStringLiteral("市眼科医院"), QStringLiteral("视力检查报告"), QStringLiteral("报告生成日期"),
              QStringLiteral("2026-12-24"), QStringLiteral("眼轴长(AXL)"), QStringLiteral("角膜散光(ΔK)"),
              QStringLiteral("中央角膜厚度(CCT)"), QStringLiteral("μm"), QStringLiteral("第二行"),
              // The growth part: age, table, chart, assessment, next check and sources.
              QStringLiteral("10岁9个月"), QStringLiteral("成长概况"), QStringLiteral("4.6 (0.4)"),
              QStringLiteral("眼轴长度曲线"), QStringLiteral("非近视儿童平均眼轴 (Yii 2023)"), QStringLiteral("变化评估"),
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
        TempDataDir dir;
        write_export_fixture();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("chart.pdf"));
        PdfReport::write(pdf, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));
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
        QVERIFY(!text.contains(QStringLiteral("眼轴长度曲线")));
        QVERIFY(text.contains(QStringLiteral("2024-05-06")));
        QVERIFY(text.contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
    }

    void fonts_are_embedded()
    {
        REQUIRE_POPPLER();
        TempDataDir dir;
        write_export_fixture();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("report.pdf"));
        PdfReport::write(pdf, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));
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
        TempDataDir dir;
        write_export_fixture();
        write_data_file(QStringLiteral("records_") + XIAOMING_ID + QStringLiteral(".json"), many_records(6, 45));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("long.pdf"));
        PdfReport::write(pdf, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));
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
            if (!first_exam_page && text.contains(QStringLiteral("第 1 次检查")))
                first_exam_page = page;
            else if (first_exam_page && page < pages)
                QVERIFY2(text.contains(QStringLiteral("（续）")) && text.contains(QStringLiteral("项目")), qPrintable(text));
        }
        QVERIFY(first_exam_page > 0);
        QVERIFY(pdf_text(pdf, pages).contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
    }

    void notes_longer_than_a_page_are_printed_whole()
    {
        REQUIRE_POPPLER();
        TempDataDir dir;
        write_export_fixture();
        QByteArray lines;
        for (int line = 1; line <= 150; ++line)
            lines += "第" + QByteArray::number(line) + "行\\n";
        // One line with no break, wrapping over more than a page.
        QByteArray one_line;
        for (int word = 1; word <= 900; ++word)
            one_line += "word" + QByteArray::number(word) + " ";
        write_data_file(QStringLiteral("records_") + XIAOMING_ID + QStringLiteral(".json"),
                        "[{\"date\": \"2024-01-01\", \"notes\": \"" + lines + "末行\", \"id\": \"1\"},"
                        " {\"date\": \"2024-02-01\", \"notes\": \"" + one_line + "\", \"id\": \"2\"}]");
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("notes.pdf"));
        PdfReport::write(pdf, ChildReport::read(XIAOMING_ID, QDate(2026, 12, 24)));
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
