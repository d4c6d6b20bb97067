// The care file of a child (care_<id>.json): its bytes as written, what a
// hand-edited file keeps, damaged files, and how it goes with its exams and
// its child.
#include "store/care_manager.h"
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/record_manager.h"
#include "store/store_error.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/faulty_disk.h"
#include "support/file_texts.h"
#include "support/save_meanwhile.h"
#include "support/store_failure.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <random>

namespace {

const QString CHILD = QStringLiteral("20250101080000");
const QString CARE = QStringLiteral("care_20250101080000.json");
const QString RECORDS = QStringLiteral("records_20250101080000.json");

Treatment treatment(const char* kind, const char* detail, const char* eyes, const char* start, const char* end,
                    const char* note)
{
    Treatment made;
    made.set_kind(QString::fromUtf8(kind));
    made.set_detail(QString::fromUtf8(detail));
    made.set_eyes(QString::fromUtf8(eyes));
    made.set_start(QString::fromUtf8(start));
    made.set_end(QString::fromUtf8(end));
    made.set_note(QString::fromUtf8(note));
    return made;
}

// Two treatments as the dialog adds them, and two marks.
const QByteArray WRITTEN = on_disk(R"({
  "treatments": [
    {
      "id": "20261224090507",
      "kind": "低浓度阿托品",
      "detail": "0.01%",
      "eyes": "双眼",
      "start": "2025-03-01",
      "end": "",
      "note": "每晚一滴"
    },
    {
      "id": "20261224090508",
      "kind": "角膜塑形镜",
      "detail": "",
      "eyes": "右眼",
      "start": "2024-01-10",
      "end": "2024-12-31",
      "note": "说 \"停戴\"\n复查"
    }
  ],
  "cycloplegic_refraction": {
    "20250301090000": "是",
    "20250901090000": "否"
  }
})");

// Typed by hand: another layout, CR LF, a member before the treatments, one
// unknown inside a treatment, a number, and a mark the program cannot read.
const QByteArray HAND_EDITED = "{\"version\": 2,\r\n\"treatments\": [{\"id\": \"t1\", \"kind\": \"其他\", "
                               "\"extra\": {\"a\": [1, 2]}, \"start\": \"2024-05-01\", \"end\": \"\", \"dose\": 0.5}],\r\n"
                               "\"cycloplegic_refraction\": {\"r1\": \"也许\", \"r2\": \"是\"}, \"tail\": null}\r\n";

// The same file after the treatment was ended and r3 marked 否: the known
// members in their places, the unknown ones as they were.
const QByteArray HAND_EDITED_AFTER = on_disk(R"({
  "version": 2,
  "treatments": [
    {
      "id": "t1",
      "kind": "其他",
      "extra": {
        "a": [
          1,
          2
        ]
      },
      "start": "2024-05-01",
      "end": "2024-11-30",
      "dose": 0.5
    }
  ],
  "cycloplegic_refraction": {
    "r1": "也许",
    "r2": "是",
    "r3": "否"
  },
  "tail": null
})");

const QByteArray TWO_CHILDREN = on_disk(R"([
  {
    "id": "20250101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2016-05-01",
    "note": ""
  },
  {
    "id": "20250101080001",
    "name": "小红",
    "gender": "女",
    "birthday": "2017-06-01",
    "note": ""
  }
])");

const QByteArray SECOND_OF_TWO = on_disk(R"([
  {
    "id": "20250101080001",
    "name": "小红",
    "gender": "女",
    "birthday": "2017-06-01",
    "note": ""
  }
])");

const QByteArray SMALL_CARE = on_disk(R"({
  "treatments": [],
  "cycloplegic_refraction": {
    "r1": "是"
  }
})");

// `count` treatments as save_care writes them, and the same as objects.
QByteArray many_treatments_text(int count)
{
    QByteArray text = "{\n  \"treatments\": [";
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += QByteArray(R"(    {
      "id": "t%1",
      "kind": "重复低强度红光",
      "detail": "每天两次，每次三分钟",
      "eyes": "双眼",
      "start": "2024-01-01",
      "end": "",
      "note": "一二三四五六七八九十一二三四五六七八九十"
    })").replace("%1", QByteArray::number(i));
    }
    text += count == 0 ? "]" : "\n  ]";
    return on_disk(text + ",\n  \"cycloplegic_refraction\": {}\n}");
}

[[maybe_unused]] ChildCare many_treatments(int count)
{
    ChildCare care;
    for (int i = 0; i < count; ++i) {
        StoredObject stored;
        stored.set("id", QStringLiteral("t%1").arg(i));
        Treatment made(stored);
        made.set_kind(QStringLiteral("重复低强度红光"));
        made.set_detail(QStringLiteral("每天两次，每次三分钟"));
        made.set_eyes(QStringLiteral("双眼"));
        made.set_start(QStringLiteral("2024-01-01"));
        made.set_end(QString());
        made.set_note(QStringLiteral("一二三四五六七八九十一二三四五六七八九十"));
        care.treatments.push_back(made);
    }
    return care;
}

// The care file as another window saved it: 小明's course of atropine ended,
// and the 2025-09-01 exam marked 是 where it was 否.
const QByteArray OTHERS = QByteArray(WRITTEN)
                              .replace("\"end\": \"\"", "\"end\": \"2026-06-30\"")
                              .replace("\"20250901090000\": \"否\"", "\"20250901090000\": \"是\"");

} // namespace

class TestCareStore : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void adding_treatments_and_marks_writes_the_layout()
    {
        TempDataDir dir;
        tick_clock("2026-12-24 09:05:07");
        const Treatment first = CareManager::add_treatment(
            CHILD, treatment("低浓度阿托品", "0.01%", "双眼", "2025-03-01", "", "每晚一滴"));
        CareManager::add_treatment(
            CHILD, treatment("角膜塑形镜", "", "右眼", "2024-01-10", "2024-12-31", "说 \"停戴\"\n复查"));
        CareManager::set_mark(CHILD, QStringLiteral("20250301090000"), Cycloplegia::yes);
        CareManager::set_mark(CHILD, QStringLiteral("20250901090000"), Cycloplegia::no);
        QCOMPARE(first.id(), QStringLiteral("20261224090507"));
        QCOMPARE(dir.read(CARE), WRITTEN);
        QCOMPARE(data_dir_entries(), QStringList{CARE});

        // Read back as written, and written again byte for byte.
        const ChildCare care = CareManager::get_care(CHILD);
        QCOMPARE(care.treatments.size(), std::size_t(2));
        QCOMPARE(care.treatments[1].kind(), QStringLiteral("角膜塑形镜"));
        QCOMPARE(care.treatments[1].note(), QStringLiteral("说 \"停戴\"\n复查"));
        QVERIFY(care.treatments[0].ongoing());
        QVERIFY(!care.treatments[1].ongoing());
        QCOMPARE(care.mark(QStringLiteral("20250301090000")), Cycloplegia::yes);
        QCOMPARE(care.mark(QStringLiteral("20250901090000")), Cycloplegia::no);
        QCOMPARE(care.mark(QStringLiteral("20251201090000")), Cycloplegia::unrecorded);
        CareManager::save_care(CHILD, care);
        QCOMPARE(dir.read(CARE), WRITTEN);
    }

    void an_unrecorded_mark_takes_its_member_away()
    {
        TempDataDir dir;
        // Nothing to take away: no file is made.
        CareManager::set_mark(CHILD, QStringLiteral("r1"), Cycloplegia::unrecorded);
        QVERIFY(data_dir_entries().isEmpty());
        CareManager::set_mark(CHILD, QStringLiteral("r1"), Cycloplegia::yes);
        QCOMPARE(dir.read(CARE), SMALL_CARE);
        CareManager::set_mark(CHILD, QStringLiteral("r1"), Cycloplegia::unrecorded);
        QCOMPARE(dir.read(CARE), on_disk("{\n  \"treatments\": [],\n  \"cycloplegic_refraction\": {}\n}"));
    }

    void a_hand_edited_file_keeps_what_the_program_does_not_know()
    {
        TempDataDir dir;
        dir.write(CARE, HAND_EDITED);
        ChildCare care = CareManager::get_care(CHILD);
        QCOMPARE(care.mark(QStringLiteral("r1")), Cycloplegia::unrecorded);
        QVERIFY(care.has_mark(QStringLiteral("r1")));
        QCOMPARE(care.mark(QStringLiteral("r2")), Cycloplegia::yes);
        Treatment ended = care.treatments.at(0);
        QCOMPARE(ended.detail(), QString()); // missing reads as empty
        ended.set_end(QStringLiteral("2024-11-30"));
        CareManager::update_treatment(CHILD, QStringLiteral("t1"), ended);
        CareManager::set_mark(CHILD, QStringLiteral("r3"), Cycloplegia::no);
        QCOMPARE(dir.read(CARE), HAND_EDITED_AFTER);
    }

    void damaged_files_are_refused_and_kept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a list") << QByteArray("[]") << QStringLiteral("已损坏：内容应为一个对象（JSON 对象）");
        QTest::newRow("a text") << QByteArray("\"x\"") << QStringLiteral("已损坏：内容应为一个对象（JSON 对象）");
        QTest::newRow("treatments not a list")
            << QByteArray(R"({"treatments": {}})") << QStringLiteral("已损坏：“treatments” 应为一个列表（JSON 数组）");
        QTest::newRow("treatment not an object")
            << QByteArray(R"({"treatments": [{"id": "a"}, 3]})") << QStringLiteral("已损坏：治疗第 2 项不是一个对象");
        QTest::newRow("treatment without id")
            << QByteArray(R"({"treatments": [{"kind": "其他"}]})") << QStringLiteral("已损坏：治疗第 1 项缺少文本字段 “id”");
        QTest::newRow("id not a text")
            << QByteArray(R"({"treatments": [{"id": 7}]})") << QStringLiteral("已损坏：治疗第 1 项缺少文本字段 “id”");
        QTest::newRow("marks not an object") << QByteArray(R"({"cycloplegic_refraction": ["r1"]})")
                                             << QStringLiteral("已损坏：“cycloplegic_refraction” 应为一个对象（JSON 对象）");
        QTest::newRow("not JSON") << QByteArray("{\n  \"treatments\": [\n") << QStringLiteral("不是有效的 JSON");
        QTest::newRow("NUL byte") << QByteArray("{}\0 ", 4) << QStringLiteral("第 1 行第 3 列不是有效的 JSON");
        QTest::newRow("not UTF-8") << QByteArray("{\"treatments\": [{\"id\": \"\xff\"}]}")
                                   << QStringLiteral("已损坏：内容不是 UTF-8 文本");
        QTest::newRow("nested too deep") << ("{\"x\": " + QByteArray(200, '[') + QByteArray(200, ']') + "}")
                                         << QStringLiteral("嵌套超过 100 层");
    }

    void damaged_files_are_refused_and_kept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        TempDataDir dir;
        dir.write(CARE, content);
        const QString failure = failure_of([] { CareManager::get_care(CHILD); });
        QVERIFY2(failure.startsWith(QStringLiteral("文件 “%1”").arg(dir.native_file(CARE))), qPrintable(failure));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
        // No change is written over it.
        QCOMPARE(failure_of([] { CareManager::set_mark(CHILD, QStringLiteral("r1"), Cycloplegia::yes); }), failure);
        QCOMPARE(failure_of([] { CareManager::add_treatment(CHILD, Treatment()); }), failure);
        QCOMPARE(dir.read(CARE), content);
        // A backup's copy is checked alike.
        QCOMPARE(failure_of([&content, &dir] { CareManager::parse_care(content, dir.file(CARE)); }), failure);
    }

    void blank_files_and_a_byte_order_mark_read_as_they_say_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("treatments");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("white space") << QByteArray(" \r\n\t") << 0;
        QTest::newRow("empty object") << QByteArray("{}") << 0;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"treatments\": [{\"id\": \"a\"}]}") << 1;
    }

    void blank_files_and_a_byte_order_mark_read_as_they_say()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, treatments);
        TempDataDir dir;
        dir.write(CARE, content);
        QCOMPARE(CareManager::get_care(CHILD).treatments.size(), std::size_t(treatments));
        QCOMPARE(dir.read(CARE), content); // reading changes nothing
    }

    void a_treatment_no_longer_there_is_not_saved()
    {
        TempDataDir dir;
        dir.write(CARE, WRITTEN);
        const QString update =
            failure_of([] { CareManager::update_treatment(CHILD, QStringLiteral("gone"), Treatment()); });
        QVERIFY2(update.contains(QStringLiteral("已经没有这条治疗记录（编号 “gone”）")), qPrintable(update));
        QCOMPARE(failure_of([] { CareManager::delete_treatment(CHILD, QStringLiteral("gone")); }), update);
        QCOMPARE(dir.read(CARE), WRITTEN);

        CareManager::delete_treatment(CHILD, QStringLiteral("20261224090507"));
        const ChildCare care = CareManager::get_care(CHILD);
        QCOMPARE(care.treatments.size(), std::size_t(1));
        QCOMPARE(care.treatments[0].id(), QStringLiteral("20261224090508"));
    }

    void a_deleted_exam_loses_its_mark_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<bool>("kept");
        QTest::newRow("gone") << on_disk("[\n  {\n    \"id\": \"r2\"\n  }\n]") << false;
        QTest::newRow("no records file") << QByteArray() << false;
        QTest::newRow("another record has its id")
            << on_disk("[\n  {\n    \"date\": \"2024-01-01\",\n    \"id\": \"r1\"\n  }\n]") << true;
    }

    void a_deleted_exam_loses_its_mark()
    {
        QFETCH(QByteArray, records);
        QFETCH(bool, kept);
        TempDataDir dir;
        if (!records.isEmpty())
            dir.write(RECORDS, records);
        dir.write(CARE, SMALL_CARE);
        CareManager::forget_deleted_exam(CHILD, QStringLiteral("r1"));
        QCOMPARE(dir.read(CARE), kept ? SMALL_CARE
                                      : on_disk("{\n  \"treatments\": [],\n  \"cycloplegic_refraction\": {}\n}"));
    }

    void an_exam_without_a_mark_writes_nothing()
    {
        TempDataDir dir;
        CareManager::forget_deleted_exam(CHILD, QStringLiteral("r1"));
        QVERIFY(data_dir_entries().isEmpty());
        const QByteArray hand_made = "{\"treatments\": []}";
        dir.write(CARE, hand_made);
        CareManager::forget_deleted_exam(CHILD, QStringLiteral("r1"));
        QCOMPARE(dir.read(CARE), hand_made);
    }

    void deleting_a_child_removes_its_care_file()
    {
        TempDataDir dir;
        dir.write(QStringLiteral("children.json"), TWO_CHILDREN);
        dir.write(RECORDS, on_disk("[]"));
        dir.write(CARE, WRITTEN);
        dir.write(QStringLiteral("care_20250101080001.json"), SMALL_CARE);
        ChildManager::delete_child(CHILD);
        QCOMPARE(data_dir_entries(), QStringList({"care_20250101080001.json", "children.json"}));
        QCOMPARE(dir.read(QStringLiteral("children.json")), SECOND_OF_TWO);
        QCOMPARE(dir.read(QStringLiteral("care_20250101080001.json")), SMALL_CARE);
        // A child with a care file and no records file.
        ChildManager::delete_child(QStringLiteral("20250101080001"));
        QCOMPARE(data_dir_entries(), QStringList({"children.json"}));
        QCOMPARE(dir.read(QStringLiteral("children.json")), on_disk("[]"));
    }

    void a_folder_in_place_of_the_care_file_stops_the_delete()
    {
        TempDataDir dir;
        dir.write(QStringLiteral("children.json"), TWO_CHILDREN);
        dir.write(RECORDS, on_disk("[]"));
        QVERIFY(QDir(dir.path()).mkpath(CARE + QStringLiteral("/inside")));
        const QString failure = failure_of([] { ChildManager::delete_child(CHILD); });
        QCOMPARE(failure, QStringLiteral("无法删除文件 “%1”：它不是普通文件。孩子和记录都没有改动。").arg(dir.native_file(CARE)));
        QCOMPARE(dir.read(QStringLiteral("children.json")), TWO_CHILDREN);
        QCOMPARE(dir.read(RECORDS), on_disk("[]"));
    }

    void a_child_whose_care_file_cannot_be_removed_stays()
    {
#ifdef Q_OS_UNIX
        TempDataDir root;
        FaultyDisk disk(root.path(), Fault::busy_records, CARE);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        DATA_DIR = disk.data_dir();
        write_data_file(QStringLiteral("children.json"), TWO_CHILDREN);
        write_data_file(RECORDS, on_disk("[]"));
        write_data_file(CARE, WRITTEN);
        QVERIFY(disk.arm());
        const QString failure = failure_of([] { ChildManager::delete_child(CHILD); });
        QVERIFY2(failure.startsWith(QStringLiteral("无法删除文件 “%1”：").arg(QDir::toNativeSeparators(disk.records_path())))
                     && failure.contains(QStringLiteral("已经删除；孩子仍在名单中，可以稍后再删一次。"))
                     && failure.contains(RECORDS),
                 qPrintable(failure));
        QCOMPARE(read_data_file(QStringLiteral("children.json")), TWO_CHILDREN);
        QCOMPARE(read_data_file(CARE), WRITTEN);
        disk.disarm();
        QCOMPARE(failure_of([] { ChildManager::delete_child(CHILD); }), QStringLiteral("(no error)"));
        QCOMPARE(data_dir_entries(), QStringList({"children.json"}));
#else
        QSKIP("fault injection needs POSIX");
#endif
    }

    void a_new_child_never_takes_a_stray_care_file()
    {
        TempDataDir dir;
        dir.write(QStringLiteral("care_20261224090507.json"), SMALL_CARE);
        freeze_clock("2026-12-24 09:05:07");
        const Child child = ChildManager::add_child(QStringLiteral("小刚"), QStringLiteral("男"), QStringLiteral("2018-01-01"));
        QCOMPARE(child.text_or("id", QString()), QStringLiteral("20261224090507-2"));
        QCOMPARE(dir.read(QStringLiteral("care_20261224090507.json")), SMALL_CARE);
    }

    void ids_that_cannot_name_a_file_have_no_care_file_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("parent folder") << QStringLiteral("../x");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("device name") << QStringLiteral("con");
    }

    void ids_that_cannot_name_a_file_have_no_care_file()
    {
        QFETCH(QString, id);
        TempDataDir dir;
        const QString failure = failure_of([&id] { CareManager::set_mark(id, QStringLiteral("r1"), Cycloplegia::yes); });
        QVERIFY2(failure.startsWith(QStringLiteral("孩子编号 “%1” 不能用作文件名").arg(id)), qPrintable(failure));
        QVERIFY(data_dir_entries().isEmpty());
    }

    // Between this window's read and its write another one saves: an
    // addition, or a mark the other left alone, is made again on what it
    // saved; any other change is refused; what the other saved stays.
    void another_programs_save_meanwhile_is_kept_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("expected"); // empty: refused
        const QByteArray added = QByteArray(OTHERS).replace(
            on_disk("    }\n  ],"),
            on_disk("    },\n    {\n      \"id\": \"20261224100000\",\n      \"kind\": \"其他\",\n      \"detail\": \"\",\n"
                    "      \"eyes\": \"双眼\",\n      \"start\": \"2026-01-01\",\n      \"end\": \"\",\n      \"note\": \"\"\n"
                    "    }\n  ],"));
        QTest::newRow("a treatment added") << "add" << added;
        QTest::newRow("another exam marked")
            << "mark another"
            << QByteArray(OTHERS).replace(on_disk("\"20250901090000\": \"是\""),
                                          on_disk("\"20250901090000\": \"是\",\n    \"r9\": \"否\""));
        QTest::newRow("the same exam marked") << "mark the same" << QByteArray();
        QTest::newRow("a treatment changed") << "edit" << QByteArray();
        QTest::newRow("a treatment deleted") << "delete" << QByteArray();
    }

    void another_programs_save_meanwhile_is_kept()
    {
#ifdef Q_OS_LINUX
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        TempDataDir dir;
        dir.write(CARE, WRITTEN);
        freeze_clock("2026-12-24 10:00:00");
        another_save_before_next_lock = [&dir]() { save_as_another_program(dir.file(CARE), OTHERS); };
        const QString failure = failure_of([&change]() {
            if (change == QLatin1String("add"))
                CareManager::add_treatment(CHILD, treatment("其他", "", "双眼", "2026-01-01", "", ""));
            else if (change == QLatin1String("mark another"))
                CareManager::set_mark(CHILD, QStringLiteral("r9"), Cycloplegia::no);
            else if (change == QLatin1String("mark the same"))
                CareManager::set_mark(CHILD, QStringLiteral("20250901090000"), Cycloplegia::unrecorded);
            else if (change == QLatin1String("edit"))
                CareManager::update_treatment(CHILD, QStringLiteral("20261224090508"),
                                              treatment("角膜塑形镜", "", "双眼", "2024-01-10", "2024-12-31", ""));
            else
                CareManager::delete_treatment(CHILD, QStringLiteral("20261224090507"));
        });
        QVERIFY2(!another_save_before_next_lock, "the store never locked the file before replacing it");
        another_save_before_next_lock = nullptr;
        if (expected.isEmpty()) {
            QVERIFY2(failure.startsWith(QStringLiteral("无法保存文件 “%1”：Kelvaro 读取它之后，它在别处被改动了")
                                            .arg(dir.native_file(CARE))),
                     qPrintable(failure));
            QCOMPARE(dir.read(CARE), OTHERS);
        } else {
            QCOMPARE(failure, QStringLiteral("(no error)"));
            QCOMPARE(dir.read(CARE), expected);
        }
        QCOMPARE(data_dir_entries(), QStringList{CARE});
#else
        QSKIP("the other program's save is timed by a call this test puts in place on Linux");
#endif
    }

    void a_save_killed_at_any_moment_leaves_the_old_or_the_new_file()
    {
#ifdef Q_OS_UNIX
        TempDataDir dir;
        const QByteArray old_text = many_treatments_text(1);
        const QByteArray new_text = many_treatments_text(2000);
        const ChildCare old_care = many_treatments(1);
        const ChildCare new_care = many_treatments(2000);
        std::mt19937 random(20261231);
        for (int round = 0; round < 100; ++round) {
            dir.write(CARE, old_text);
            bool newer = false;
            const auto save = [&]() {
                newer = !newer;
                CareManager::save_care(CHILD, newer ? new_care : old_care);
            };
            QVERIFY(FaultyDisk::kill_while_saving(save, random() % 3000));
            const QByteArray left = dir.read(CARE);
            QVERIFY2(left == old_text || left == new_text,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(left.size())));
            for (const QString& name : data_dir_entries()) {
                if (name != CARE)
                    QVERIFY(QFile::remove(dir.file(name)));
            }
        }
#else
        QSKIP("fault injection needs POSIX");
#endif
    }
};

QTEST_GUILESS_MAIN(TestCareStore)
#include "test_care_store.moc"
