// Ids, dates and times reach the data files in ASCII digits whatever the
// user's locale. The suite runs under an Egyptian Arabic locale, whose digits
// are U+0660 to U+0669, as both the default and (on Unix) the system locale.
#include "backup/backup_writer.h"
#include "dialogs/add_child_dialog.h"
#include "dialogs/record_dialog.h"
#include "store/json_file.h"
#include "store/stored_object_json.h"
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/record_manager.h"
#include "support/clock_sources.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/temp_data_dir.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QTimeEdit>

namespace {

const QString CHILD = QStringLiteral("20250101080000");
const QChar ARABIC_ZERO(0x0660);

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString text_of(const StoredObject& object, const char* key)
{
    return QString::fromStdString(object.stored_utf8(key).value());
}

} // namespace

class TestStoredDigits : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without these the suite would prove nothing.
        QCOMPARE(QLocale().zeroDigit(), ARABIC_ZERO);
        QCOMPARE(QLocale().toString(QDate(2026, 1, 2), QStringLiteral("yyyy")), s("٢٠٢٦"));
#ifdef Q_OS_UNIX
        QCOMPARE(QLocale::system().zeroDigit(), ARABIC_ZERO);
#endif
    }

    void cleanup()
    {
        ModalAnswerer::close_all_modals();
        Clock::reset();
    }

    void new_ids_have_ascii_digits()
    {
        TempDataDir dir;
        freeze_clock("2026-12-24 09:05:07");
        const Child first = ChildManager::add_child(s("小明"), s("男"), QStringLiteral("2018-05-01"));
        const Child second = ChildManager::add_child(s("小红"), s("女"), QStringLiteral("2019-11-30"));
        QCOMPARE(text_of(first, "id"), QStringLiteral("20261224090507"));
        QCOMPARE(text_of(second, "id"), QStringLiteral("20261224090507-2"));
        const Record record = RecordManager::add_record(CHILD, Record());
        QCOMPARE(text_of(record, "id"), QStringLiteral("20261224090507"));
        QVERIFY(dir.read("children.json").contains("\"id\": \"20261224090507-2\""));
    }

    void backup_folders_are_named_with_ascii_digits()
    {
        const QDateTime moment(QDate(2026, 12, 24), QTime(9, 5, 7));
        QCOMPARE(BackupWriter::folder_name(moment, QString()), s("Kelvaro备份-20261224-090507"));
    }

    void the_child_form_reads_and_writes_ascii_birthdays()
    {
        AddChildDialog edited(nullptr, stored_object_of<Child>(Json::parse(R"({"id":"1","name":"n","gender":"女","birthday":"2015-03-04"})")));
        QCOMPARE(edited.birthday_input->date(), QDate(2015, 3, 4));
        click(&edited, QStringLiteral("保存"));
        QVERIFY(edited.child_data);
        QCOMPARE(text_of(*edited.child_data, "birthday"), QStringLiteral("2015-03-04"));

        AddChildDialog added;
        added.show();
        added.name_input->setText(s("小明"));
        added.birthday_input->setDate(QDate(2018, 5, 1));
        click(&added, QStringLiteral("保存"));
        QVERIFY(added.child_data);
        QCOMPARE(text_of(*added.child_data, "birthday"), QStringLiteral("2018-05-01"));
    }

    void the_record_form_reads_and_writes_ascii_dates_and_times()
    {
        TempDataDir dir;
        freeze_clock("2030-06-15 12:00:00");
        dir.write("records_" + CHILD + ".json", R"([{"date":"2025-10-01","time":"08:15","id":"20251001081500"}])");
        RecordDialog edited(nullptr, CHILD, RecordManager::get_records(CHILD).front());
        QCOMPARE(edited.date_input->date(), QDate(2025, 10, 1));
        QCOMPARE(edited.time_input->time(), QTime(8, 15));

        RecordDialog added(nullptr, CHILD);
        added.show();
        QVERIFY(QTest::qWaitForWindowActive(&added));
        added.date_input->setDate(QDate(2025, 9, 1));
        added.time_input->setTime(QTime(9, 30));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        click(&added, QStringLiteral("提交"));
        QVERIFY(box->shown);
        QCOMPARE(box->title, s("成功"));
        const Record stored = RecordManager::get_records(CHILD).front();
        QCOMPARE(text_of(stored, "date"), QStringLiteral("2025-09-01"));
        QCOMPARE(text_of(stored, "time"), QStringLiteral("09:30"));
        QCOMPARE(text_of(stored, "id"), QStringLiteral("20300615120000"));
    }
};

int main(int argc, char** argv)
{
    // Qt takes the system locale from these on Unix, when it first needs it.
    qputenv("LC_ALL", "ar_EG.UTF-8");
    qputenv("LANG", "ar_EG.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    TestStoredDigits test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_stored_digits.moc"
