// One order of a child's exams wherever they are listed or computed: the
// growth report window, the PDF (its growth table and its exam sections),
// the CSV and the growth computation, fed dates that are unreadable, empty,
// missing and equal.
#include "app/main_window.h"
#include "compute/exam_order.h"
#include "compute/growth.h"
#include "report/growth_report_dialog.h"
#include "store/clock.h"
#include "store/stored_date.h"
#include "support/clock_sources.h"
#include "support/file_menu_answers.h"
#include "support/modal_answerer.h"
#include "support/pdf_reading.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

namespace {

const QString CHILD_ID = QStringLiteral("20230101080000");
const QString RECORDS = QStringLiteral("records_20230101080000.json");

const QByteArray REGISTRY = R"([
  {
    "id": "20230101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2014-05-31",
    "note": ""
  }
])";

// Stored newest entry first, as the program stores them. Each exam is known
// by its right axial length. Two exams share 2023-05-01 10:00; one has the
// day only and one a time that is not "HH:mm"; one date is no real day, one is
// empty and one is missing.
const QByteArray RECORDS_FILE = R"([
  {"date": "2023-05-01", "time": "10:00", "axl_right": "21.01", "id": "20230601000009"},
  {"axl_right": "21.02", "id": "20230601000008"},
  {"date": "2023-02-30", "time": "08:00", "axl_right": "21.03", "id": "20230601000007"},
  {"date": "2023-05-01", "time": "09:00", "axl_right": "21.04", "id": "20230601000006"},
  {"date": "2023-05-01", "time": "10:00", "axl_right": "21.05", "id": "20230601000005"},
  {"date": "", "time": "07:00", "axl_right": "21.06", "id": "20230601000004"},
  {"date": "2022-01-01", "time": "12:00", "axl_right": "21.07", "id": "20230601000003"},
  {"date": "2023-05-01", "time": "", "axl_right": "21.08", "id": "20230601000002"},
  {"date": "2023-05-01", "time": "9:30", "axl_right": "21.09", "id": "20230601000001"}
])";

// The oldest dated exam; then 2023-05-01 without a readable time, in file
// order; then by time, the two at 10:00 in file order; then the exams
// without a readable date, in file order.
const QStringList EXPECTED = {"21.07", "21.08", "21.09", "21.04", "21.01", "21.05", "21.02", "21.03", "21.06"};

// The axial lengths in the order they appear in `text`.
QStringList axial_lengths_in(const QString& text)
{
    QStringList found;
    const QRegularExpression axial(QStringLiteral("21\\.0\\d"));
    for (auto match = axial.globalMatch(text); match.hasNext();)
        found << match.next().captured();
    return found;
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Fixture {
    Fixture()
    {
        data.write(QStringLiteral("children.json"), REGISTRY);
        data.write(RECORDS, RECORDS_FILE);
        freeze_clock("2024-03-02 10:00:00");
    }
    TempDataDir data;
    QTemporaryDir out;
};

} // namespace

class TestExamOrder : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        ModalAnswerer::close_all_modals();
        Clock::reset();
    }

    void sorts_in_the_one_order()
    {
        const Fixture fixture;
        QStringList sorted;
        for (const Record& record : ExamOrder::sorted(RecordManager::get_records(CHILD_ID)))
            sorted << record.text_or("axl_right", QString());
        QCOMPARE(sorted, EXPECTED);
    }

    // The dates and times are read as Qt reads their formats, for every
    // text of digits, and strictly where Qt lets a sign through.
    void reads_dates_and_times_as_stored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("as_qt");
        for (const char* text : {"2023-01-01", "2024-02-29", "2023-02-29", "2023-02-30", "2023-13-01", "2023-00-10",
                                 "0000-01-01", "0001-01-01", "9999-12-31", "2023-1-01", " 2023-01-01", "2023-01-01 ",
                                 "2023/01/01", "２０２３-01-01", "", "-999-01-01"})
            QTest::newRow(text) << QString::fromUtf8(text) << true;
        QTest::newRow("a sign Qt lets through") << QStringLiteral("2023-01-+1") << false;
        QTest::newRow("a sign before the year") << QStringLiteral("+999-01-01") << false;
    }

    void reads_dates_and_times_as_stored()
    {
        QFETCH(QString, text);
        QFETCH(bool, as_qt);
        const QDate qt = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (as_qt)
            QCOMPARE(stored_date(text), qt);
        else
            QVERIFY(!stored_date(text).isValid() && qt.isValid());
    }

    void reads_times_as_stored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minute");
        QTest::newRow("morning") << "09:30" << 570;
        QTest::newRow("midnight") << "00:00" << 0;
        QTest::newRow("last minute") << "23:59" << 1439;
        QTest::newRow("one hour digit") << "9:30" << -1;
        QTest::newRow("24 hours") << "24:00" << -1;
        QTest::newRow("60 minutes") << "09:60" << -1;
        QTest::newRow("seconds") << "09:30:00" << -1;
        QTest::newRow("space") << " 09:30" << -1;
        QTest::newRow("sign") << "+9:30" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void reads_times_as_stored()
    {
        QFETCH(QString, text);
        QFETCH(int, minute);
        const QTime stored = stored_time(text);
        QCOMPARE(stored.isValid() ? stored.hour() * 60 + stored.minute() : -1, minute);
        if (!text.contains(QLatin1Char('+'))) {
            const QTime qt = QTime::fromString(text, QStringLiteral("HH:mm"));
            QCOMPARE(qt.isValid() ? qt.hour() * 60 + qt.minute() : -1, minute);
        }
    }

    void the_growth_computation_follows_it()
    {
        const Fixture fixture;
        const GrowthReport report =
            growth_report(QDate(2014, 5, 31), RecordManager::get_records(CHILD_ID), QDate(2024, 3, 2));
        QStringList computed;
        for (const GrowthExam& exam : report.exams)
            computed << exam.axl[RIGHT].value_or(QString());
        QCOMPARE(computed, EXPECTED);
        // The rate at the latest exam of the day counts from 2022-01-01, and
        // that latest exam is the later entered of the two at 10:00.
        QCOMPARE(report.assessment[RIGHT].axl_rate->to, QDate(2023, 5, 1));
        QCOMPARE(report.next_check->date.isValid(), true);
    }

    void the_report_window_follows_it()
    {
        const Fixture fixture;
        GrowthReportDialog dialog(nullptr, CHILD_ID);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList shown;
        for (int row = 0; row < dialog.exam_table->rowCount(); ++row)
            shown << dialog.exam_table->item(row, 6)->text();
        QCOMPARE(shown, EXPECTED);
        QCOMPARE(dialog.exam_table->item(7, 0)->text(), QStringLiteral("2023-02-30"));
        QCOMPARE(dialog.exam_table->item(8, 0)->text(), QStringLiteral("-"));
    }

    void the_pdf_follows_it_in_every_section()
    {
        REQUIRE_POPPLER();
        const Fixture fixture;
        MainWindow window;
        window.show();
        const QString pdf = fixture.out.filePath(QStringLiteral("报告.pdf"));
        answer_export_dialog(0, QDir::toNativeSeparators(pdf));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, QStringLiteral("文件"), QStringLiteral("导出 PDF 报告…"));
        const QString text = pdf_text(pdf);
        // The growth table, then the exams one by one.
        QCOMPARE(axial_lengths_in(text), EXPECTED + EXPECTED);
        // The headings of the exams number them in the same order. Read as
        // laid out, a heading's date and time stay on its line whatever order
        // the text was drawn in (it differs between the Windows and Linux builds).
        QStringList headings;
        const QString laid_out =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QRegularExpression heading(QStringLiteral("第 (\\d) 次检查 *([-0-9]{10})? *([0-9:]*)"));
        for (auto match = heading.globalMatch(laid_out); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            headings << found.captured(1) + QLatin1Char(' ') + found.captured(2) + QLatin1Char(' ') + found.captured(3);
        }
        QCOMPARE(headings, QStringList({"1 2022-01-01 12:00", "2 2023-05-01 ", "3 2023-05-01 9:30", "4 2023-05-01 09:00",
                                        "5 2023-05-01 10:00", "6 2023-05-01 10:00", "7  ", "8 2023-02-30 08:00",
                                        "9  07:00"}));
    }

    void the_csv_follows_it()
    {
        const Fixture fixture;
        MainWindow window;
        window.show();
        const QString csv = fixture.out.filePath(QStringLiteral("记录.csv"));
        answer_export_dialog(0, QDir::toNativeSeparators(csv));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, QStringLiteral("文件"), QStringLiteral("导出 CSV…"));
        const QByteArray bytes = read_file(csv);
        const QList<QByteArray> lines = bytes.split('\n');
        QCOMPARE(lines.size(), 1 + EXPECTED.size() + 1); // the header, the rows, nothing after the last line break
        QStringList written;
        for (const QByteArray& line : lines.mid(1, EXPECTED.size()))
            written << axial_lengths_in(QString::fromUtf8(line));
        QCOMPARE(written, EXPECTED);
        QVERIFY(lines.at(8).startsWith("小明,2023-02-30,08:00,"));
        QVERIFY(lines.at(9).startsWith("小明,,07:00,"));
    }
};

QTEST_MAIN(TestExamOrder)
#include "test_exam_order.moc"
