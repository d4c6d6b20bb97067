// One table of odd stored dates through every part that reads a date: the
// child form and the record form (through their widgets, and what they then
// write), the growth report window, the PDF, the growth computation and the
// exam order read them as the store does (store/stored_date.h); the home
// summary and the analysis tab compare them as texts, as they always have.
#include "app/main_window.h"
#include "chart/chart_widget.h"
#include "compute/exam_order.h"
#include "compute/growth.h"
#include "compute/growth_text.h"
#include "dialogs/add_child_dialog.h"
#include "dialogs/record_dialog.h"
#include "report/growth_report_dialog.h"
#include "store/child_manager.h"
#include "store/record_manager.h"
#include "support/clock_sources.h"
#include "support/file_menu_answers.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/pdf_reading.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "ui/plain_message_box.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

#include <memory>

namespace {

const QString CHILD_ID = QStringLiteral("20230101080000");
const QString RECORDS = QStringLiteral("records_20230101080000.json");
// The clock of every test; the forms fall back on its day and minute.
const char* const NOW = "2025-03-01 10:00:00";
const QDate TODAY(2025, 3, 1);
const QTime NOW_TIME(10, 0);
// The text the odd dates are compared with where dates are compared as texts.
const QString OTHER_DATE = QStringLiteral("2024-02-10");

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The rows every reader goes through: the stored text; the day the store
// reads in it (invalid: unreadable); the age on TODAY of a child born on it
// ("-" when there is none); and whether the text comes after OTHER_DATE
// when the two are compared as texts.
void odd_dates()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("age");
    QTest::addColumn<bool>("after_as_text");

    // Qt's own parser reads these three, as 2015-01-01, 2015-01-05 and 0015-01-05.
    QTest::newRow("a sign in the day") << s("2015-01-+1") << QDate() << s("-") << false;
    QTest::newRow("a sign in the month") << s("2015-+1-05") << QDate() << s("-") << false;
    QTest::newRow("a sign before the year") << s("+015-01-05") << QDate() << s("-") << false;
    QTest::newRow("one-digit month and day") << s("2024-2-3") << QDate() << s("-") << true;
    QTest::newRow("a space before") << s(" 2024-02-03") << QDate() << s("-") << false;
    QTest::newRow("a space after") << s("2024-02-03 ") << QDate() << s("-") << false;
    QTest::newRow("no such day") << s("2024-02-30") << QDate() << s("-") << true;
    QTest::newRow("February 29th of a common year") << s("2023-02-29") << QDate() << s("-") << false;
    QTest::newRow("full-width digits") << s("２０２４-02-03") << QDate() << s("-") << true;
    QTest::newRow("slashes") << s("2024/02/03") << QDate() << s("-") << true;
    QTest::newRow("year 0") << s("0000-01-01") << QDate() << s("-") << false;
    QTest::newRow("empty") << QString() << QDate() << s("-") << false;
    QTest::newRow("a leap day") << s("2024-02-29") << QDate(2024, 2, 29) << s("1岁0个月") << true;
    QTest::newRow("as stored") << s("2014-05-31") << QDate(2014, 5, 31) << s("10岁9个月") << false;
}

QByteArray registry_with_birthday(const QString& birthday)
{
    return on_disk(QStringLiteral("[\n  {\n    \"id\": \"20230101080000\",\n    \"name\": \"小明\",\n"
                                  "    \"gender\": \"男\",\n    \"birthday\": \"%1\",\n    \"note\": \"\"\n  }\n]")
                       .arg(birthday));
}

// A records file of `dates` in file order, each exam known by its right axial length.
QByteArray records_dated(const QStringList& dates)
{
    QStringList elements;
    for (int i = 0; i < dates.size(); ++i)
        elements << QStringLiteral("{\"date\": \"%1\", \"time\": \"08:00\", \"axl_right\": \"23.%2\", \"id\": \"R%2\"}")
                        .arg(dates[i])
                        .arg(i);
    return ("[" + elements.join(QLatin1Char(',')) + "]").toUtf8();
}

// The order of exams dated `text`, 2024-06-01 and 2025-01-01 (stored in that
// order) by their right axial lengths: every readable text in the table lies
// before both, every unreadable one goes last.
QStringList expected_order(const QDate& day)
{
    return day.isValid() ? QStringList{"23.0", "23.1", "23.2"} : QStringList{"23.1", "23.2", "23.0"};
}

// What the record form showed over the one record of a file, dated `date`
// at `time`, and what it saved when it was submitted as it was.
struct FormRound {
    bool shown = false;
    QDate date;
    QTime time;
    QString box; // the text of the box that followed
    QByteArray saved;
};

FormRound submit_record_form(const TempDataDir& data, const QString& date, const QString& time)
{
    data.write(RECORDS, QStringLiteral("[{\"date\": \"%1\", \"time\": \"%2\", \"id\": \"R1\"}]").arg(date, time).toUtf8());
    RecordDialog dialog(nullptr, CHILD_ID, RecordManager::get_records(CHILD_ID).front());
    dialog.show();
    FormRound round;
    round.shown = QTest::qWaitForWindowExposed(&dialog);
    round.date = dialog.date_input->date();
    round.time = dialog.time_input->time();
    PlainMessageBox::set_next_answer(QMessageBox::Ok);
    click(&dialog, QStringLiteral("提交"));
    round.box = PlainMessageBox::take_unshown().value(0).text;
    round.saved = data.read(RECORDS);
    return round;
}

struct Fixture {
    explicit Fixture(const QString& birthday)
    {
        data.write(QStringLiteral("children.json"), registry_with_birthday(birthday));
        freeze_clock(NOW);
    }
    TempDataDir data;
};

} // namespace

class TestStoredDates : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void the_child_form_reads_the_birthday_data() { odd_dates(); }
    void the_child_form_reads_the_birthday()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        const Fixture fixture(text);
        MainWindow window;
        window.show();

        // What the form shows as it opens, then saved as it is.
        auto shown = std::make_shared<QDate>();
        ModalAnswerer::on_next_modal([shown](QWidget* modal) {
            auto* dialog = qobject_cast<AddChildDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            *shown = dialog->birthday_input->date();
            click(dialog, QStringLiteral("保存"));
        });
        click(window.children_tab, QStringLiteral("编辑"));

        const QDate expected = day.isValid() ? day : TODAY;
        QCOMPARE(*shown, expected);
        QCOMPARE(fixture.data.read(QStringLiteral("children.json")),
                 registry_with_birthday(expected.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    void the_record_form_reads_the_date_data() { odd_dates(); }
    void the_record_form_reads_the_date()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        const Fixture fixture(QStringLiteral("2014-05-31"));
        const FormRound round = submit_record_form(fixture.data, text, QStringLiteral("08:00"));
        QVERIFY(round.shown);
        const QDate expected = day.isValid() ? day : TODAY;
        QCOMPARE(round.date, expected);
        QCOMPARE(round.box, QStringLiteral("记录保存成功！"));
        QCOMPARE(round.saved, records_file({form_record({{"date", expected.toString(QStringLiteral("yyyy-MM-dd"))},
                                                         {"time", s("08:00")}, {"id", s("R1")}})}));
    }

    // The time beside a date goes through the same reader.
    void the_record_form_reads_the_time_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("a sign Qt lets through") << s("+9:30") << QTime();
        QTest::newRow("one hour digit") << s("9:30") << QTime();
        QTest::newRow("a space before") << s(" 09:30") << QTime();
        QTest::newRow("full-width digits") << s("０９:30") << QTime();
        QTest::newRow("24 hours") << s("24:00") << QTime();
        QTest::newRow("as stored") << s("09:30") << QTime(9, 30);
        QTest::newRow("the last minute") << s("23:59") << QTime(23, 59);
    }
    void the_record_form_reads_the_time()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        const Fixture fixture(QStringLiteral("2014-05-31"));
        const FormRound round = submit_record_form(fixture.data, QStringLiteral("2024-06-01"), text);
        QVERIFY(round.shown);
        const QTime expected = time.isValid() ? time : NOW_TIME;
        QCOMPARE(round.time, expected);
        QCOMPARE(round.saved, records_file({form_record({{"date", s("2024-06-01")},
                                                         {"time", expected.toString(QStringLiteral("HH:mm"))},
                                                         {"id", s("R1")}})}));
    }

    void the_growth_report_reads_the_birthday_data() { odd_dates(); }
    void the_growth_report_reads_the_birthday()
    {
        QFETCH(QString, text);
        QFETCH(QString, age);
        const Fixture fixture(text);
        fixture.data.write(RECORDS, records_dated({QStringLiteral("2024-06-01")}));
        GrowthReportDialog dialog(nullptr, CHILD_ID);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        const QString header = dialog.header_label->text();
        QVERIFY2(header.endsWith(QStringLiteral("当前年龄: ") + age), qPrintable(header));
        // The birthday itself is shown as stored.
        QVERIFY2(header.contains(QStringLiteral("生日: ") + (text.isEmpty() ? QStringLiteral("-") : text)),
                 qPrintable(header));
        const bool birthday_needed = dialog.gaps_label->text().contains(BIRTHDAY_NEEDED);
        QCOMPARE(birthday_needed, age == QStringLiteral("-"));
    }

    void the_pdf_reads_the_birthday_data() { odd_dates(); }
    void the_pdf_reads_the_birthday()
    {
        REQUIRE_POPPLER();
        QFETCH(QString, text);
        QFETCH(QString, age);
        const Fixture fixture(text);
        fixture.data.write(RECORDS, records_dated({QStringLiteral("2024-06-01")}));
        const QTemporaryDir out;
        MainWindow window;
        window.show();
        const QString pdf = QDir(out.path()).filePath(QStringLiteral("报告.pdf"));
        answer_export_dialog(0, QDir::toNativeSeparators(pdf));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, QStringLiteral("文件"), QStringLiteral("导出 PDF 报告…"));

        // Without the line breaks and spaces the page's width put in.
        const QString written = pdf_text(pdf).remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(!written.isEmpty(), "no PDF was written");
        const QRegularExpression age_line(QStringLiteral("年龄(\\d+岁\\d+个月)"));
        const QRegularExpressionMatch found = age_line.match(written);
        QCOMPARE(found.hasMatch() ? found.captured(1) : QStringLiteral("-"), age);
        QCOMPARE(written.contains(QString(BIRTHDAY_NEEDED).remove(QLatin1Char(' '))), age == QStringLiteral("-"));
    }

    void the_growth_computation_reads_the_dates_data() { odd_dates(); }
    void the_growth_computation_reads_the_dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        const Fixture fixture(text);
        fixture.data.write(RECORDS, records_dated({text, QStringLiteral("2024-06-01"), QStringLiteral("2025-01-01")}));

        const QDate birthday = ChildManager::get_children().front().birthday();
        QCOMPARE(birthday, day);
        const GrowthReport report = growth_report(birthday, RecordManager::get_records(CHILD_ID), TODAY);
        QStringList order;
        for (const GrowthExam& exam : report.exams)
            order << exam.axl[RIGHT].value_or(QString());
        QCOMPARE(order, expected_order(day));
        const GrowthExam& odd = report.exams.at(day.isValid() ? 0 : 2);
        QCOMPARE(odd.date_text, text);
        QCOMPARE(odd.date, day);
        // Born that day, the child is 0 at the exam of that day, or has no age.
        QCOMPARE(age_text(odd.age), day.isValid() ? QStringLiteral("0岁0个月") : QStringLiteral("-"));
        QCOMPARE(gap_lines(report, birthday, TODAY).contains(BIRTHDAY_NEEDED), !day.isValid());
    }

    void the_exam_order_reads_the_dates_data() { odd_dates(); }
    void the_exam_order_reads_the_dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        const Fixture fixture(QStringLiteral("2014-05-31"));
        fixture.data.write(RECORDS, records_dated({text, QStringLiteral("2024-06-01"), QStringLiteral("2025-01-01")}));
        QStringList order;
        for (const Record& record : ExamOrder::sorted(RecordManager::get_records(CHILD_ID)))
            order << record.text_or("axl_right", QString());
        QCOMPARE(order, expected_order(day));
    }

    // The newest exam of the home summary is the greatest date text.
    void the_home_summary_compares_the_texts_data() { odd_dates(); }
    void the_home_summary_compares_the_texts()
    {
        QFETCH(QString, text);
        QFETCH(bool, after_as_text);
        const Fixture fixture(QStringLiteral("2014-05-31"));
        fixture.data.write(RECORDS, records_dated({OTHER_DATE, text}));
        MainWindow window;
        const QString newest = after_as_text ? text : OTHER_DATE;
        QCOMPARE(window.last_record_label->text().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("日期: ") + newest + QStringLiteral("    孩子: 小明"));
    }

    // The analysis tab orders its exams by the texts of date and time.
    void the_analysis_tab_compares_the_texts_data() { odd_dates(); }
    void the_analysis_tab_compares_the_texts()
    {
        QFETCH(QString, text);
        QFETCH(bool, after_as_text);
        const Fixture fixture(QStringLiteral("2014-05-31"));
        fixture.data.write(RECORDS, records_dated({OTHER_DATE, text}));
        MainWindow window;
        const QStringList labels = after_as_text ? QStringList{OTHER_DATE, text} : QStringList{text, OTHER_DATE};
        QCOMPARE(window.chart_widget->labels(), labels);
        QCOMPARE(window.analysis_label->text(), QStringLiteral("共有 2 条检查记录\n最近检查: %1\n最早检查: %2")
                                                    .arg(labels.at(1), labels.at(0)));
    }
};

QTEST_MAIN(TestStoredDates)
#include "test_stored_dates.moc"
