// The data files: what each store operation leaves on disk, byte for byte.
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/json_layout.h"
#include "store/record_manager.h"
#include "store/record_schema.h"
#include "store/store_error.h"
#include "store/stored_object_json.h"
#include "support/clock_sources.h"
#include "support/file_texts.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

template <typename Object>
Object object_with(Fields fields)
{
    Object object;
    for (const auto& field : fields)
        object.set_utf8(field.first, field.second);
    return object;
}

Record record_with(Fields fields)
{
    return object_with<Record>(fields);
}

Child child_with(Fields fields)
{
    return object_with<Child>(fields);
}

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    // Every key a record is stored with belongs to one field, once, and every
    // field has a place on the form: two fields under one key would save one
    // input over the other.
    void the_record_schema_names_each_stored_key_once()
    {
        const QStringList& keys = RecordSchema::stored_keys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QVERIFY(!keys.contains(QStringLiteral("id")));
        int stored = 0;
        for (const RecordSchema::Field& field : RecordSchema::fields()) {
            QVERIFY2(!field.caption.isEmpty() && !(field.page.isEmpty() && field.group.isEmpty()),
                     qPrintable(field.key));
            QCOMPARE(field.stored_keys().size(), field.eye_pair ? 2 : 1);
            QCOMPARE(field.left_placeholder.isEmpty(), !field.eye_pair);
            QCOMPARE(field.choices.isEmpty(), field.kind != RecordSchema::Field::Kind::choice);
            QCOMPARE(field.trend.isEmpty(), field.trend_colour.isEmpty());
            for (const QString& key : field.stored_keys()) {
                QCOMPARE(keys.value(stored++), key);
                QCOMPARE(RecordSchema::field_of(key), &field);
            }
        }
        QCOMPARE(stored, keys.size());
        QCOMPARE(RecordSchema::field_of(QStringLiteral("naked")), nullptr);
    }

    void missing_registry_reads_as_empty_and_is_not_created()
    {
        TempDataDir dir;
        QVERIFY(ChildManager::get_children().empty());
        QVERIFY(RecordManager::get_records(QStringLiteral("20260101000000")).empty());
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    void add_child_writes_the_registry_layout()
    {
        TempDataDir dir;
        tick_clock("2026-12-24 09:05:07");
        const Child first = ChildManager::add_child(s("小明"), s("男"), QStringLiteral("2018-05-01"), s("  左眼弱 "));
        ChildManager::add_child(s("小红"), s("女"), QStringLiteral("2019-11-30"));
        QCOMPARE(QString::fromStdString(first.stored_utf8("id").value()), QStringLiteral("20261224090507"));
        QCOMPARE(dir.read("children.json"), on_disk(R"([
  {
    "id": "20261224090507",
    "name": "小明",
    "gender": "男",
    "birthday": "2018-05-01",
    "note": "  左眼弱 "
  },
  {
    "id": "20261224090508",
    "name": "小红",
    "gender": "女",
    "birthday": "2019-11-30",
    "note": ""
  }
])"));
    }

    void strings_are_escaped_as_the_files_require_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("named escapes") << s("a\nb\rc\td\be\ff") << QByteArray("\"a\\nb\\rc\\td\\be\\ff\"");
        QTest::newRow("other controls lower-case hex") << s("\x01\x1f\x0b") << QByteArray("\"\\u0001\\u001f\\u000b\"");
        QTest::newRow("quote and backslash") << s("\"\\") << QByteArray("\"\\\"\\\\\"");
        QTest::newRow("slash, DEL and non-ASCII as themselves") << s("/\x7f眼👁️é") << QByteArray("\"/\x7f眼👁️é\"");
    }
    void strings_are_escaped_as_the_files_require()
    {
        QFETCH(QString, note);
        QFETCH(QByteArray, written);
        TempDataDir dir;
        freeze_clock("2026-01-02 03:04:05");
        ChildManager::add_child(s("童"), s("男"), QStringLiteral("2020-01-01"), note);
        QVERIFY(dir.read("children.json").contains(on_disk("    \"note\": " + written + "\n  }")));
        QCOMPARE(QString::fromStdString(ChildManager::get_children().at(0).stored_utf8("note").value()), note);
    }

    void line_ending_is_applied_to_every_line_break()
    {
        Json array = Json::array();
        array.push_back(json_of(record_with({{"id", "1"}, {"notes", "a\nb"}})));
        QCOMPARE(JsonLayout::to_text(array, "\n"), QByteArray("[\n  {\n    \"id\": \"1\",\n    \"notes\": \"a\\nb\"\n  }\n]"));
        QCOMPARE(JsonLayout::to_text(array, "\r\n"),
                 QByteArray("[\r\n  {\r\n    \"id\": \"1\",\r\n    \"notes\": \"a\\nb\"\r\n  }\r\n]"));
        QCOMPARE(JsonLayout::to_text(Json::array(), "\r\n"), QByteArray("[]"));
#ifdef Q_OS_WIN
        QCOMPARE(JsonLayout::platform_line_ending(), QByteArray("\r\n"));
#else
        QCOMPARE(JsonLayout::platform_line_ending(), QByteArray("\n"));
#endif
    }

    void deleting_the_last_object_leaves_an_empty_array()
    {
        TempDataDir dir;
        freeze_clock("2026-03-04 05:06:07");
        const Child child = ChildManager::add_child(s("一"), s("女"), QStringLiteral("2017-07-07"));
        const QString child_id = QString::fromStdString(child.stored_utf8("id").value());
        const Record record = RecordManager::add_record(child_id, record_with({{"date", "2026-03-04"}}));
        RecordManager::delete_record(child_id, QString::fromStdString(record.stored_utf8("id").value()));
        QCOMPARE(dir.read("records_20260304050607.json"), QByteArray("[]"));
        ChildManager::delete_child(child_id);
        QCOMPARE(dir.read("children.json"), QByteArray("[]"));
        QVERIFY(!dir.exists("records_20260304050607.json"));
    }

    void records_go_to_the_front_and_an_edit_stays_in_place()
    {
        TempDataDir dir;
        tick_clock("2026-05-01 08:00:00");
        const QString child_id = QStringLiteral("c1");
        RecordManager::add_record(child_id, record_with({{"date", "2026-01-01"}, {"naked_right", "4.6"}}));
        RecordManager::add_record(child_id, record_with({{"date", "2026-02-01"}, {"naked_right", "4.7"}}));
        RecordManager::add_record(child_id, record_with({{"date", "2026-03-01"}, {"naked_right", "4.8"}}));
        // The caller's own id is replaced and moved to the end.
        RecordManager::update_record(child_id, QStringLiteral("20260501080001"),
                                     record_with({{"id", "bogus"}, {"date", "2026-02-02"}, {"notes", "改"}}));
        QCOMPARE(dir.read("records_c1.json"), on_disk(R"([
  {
    "date": "2026-03-01",
    "naked_right": "4.8",
    "id": "20260501080002"
  },
  {
    "date": "2026-02-02",
    "notes": "改",
    "id": "20260501080001"
  },
  {
    "date": "2026-01-01",
    "naked_right": "4.6",
    "id": "20260501080000"
  }
])"));
    }

    void objects_read_are_carried_through_unchanged()
    {
        TempDataDir dir;
        const QByteArray registry = R"([
  {
    "note": "先写的备注",
    "id": "a",
    "extra": {
      "nested": [
        1,
        2.5,
        null,
        true
      ],
      "empty": {}
    },
    "name": "甲",
    "gender": "男",
    "age": 7
  },
  {
    "id": "b",
    "name": "乙",
    "gender": "女",
    "birthday": "2015-01-01",
    "note": ""
  }
])";
        dir.write("children.json", registry);
        ChildManager::update_child(QStringLiteral("b"), s("乙乙"), s("女"), QStringLiteral("2015-01-02"));
        const QByteArray expected = QByteArray(registry).replace(R"("name": "乙")", R"("name": "乙乙")")
                                        .replace("2015-01-01", "2015-01-02");
        QCOMPARE(dir.read("children.json"), on_disk(expected));

        // An edited object is rebuilt in its own key order, unknown keys gone.
        ChildManager::update_child(QStringLiteral("a"), s("甲"), s("男"), QStringLiteral("2014-04-04"), s("新"));
        QVERIFY(dir.read("children.json").startsWith(on_disk(R"([
  {
    "id": "a",
    "name": "甲",
    "gender": "男",
    "birthday": "2014-04-04",
    "note": "新"
  },)")));
    }

    void any_layout_and_line_ending_is_read()
    {
        TempDataDir dir;
        dir.write("children.json", "\xEF\xBB\xBF[{\"id\":\"x\",\"name\":\"n\",\r\n\"gender\":\"女\"}]\r\n");
        const std::vector<Child> children = ChildManager::get_children();
        QCOMPARE(children.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(children[0].stored_utf8("gender").value()), s("女"));

        dir.write("records_x.json", " \r\n\t ");
        QVERIFY(RecordManager::get_records(QStringLiteral("x")).empty());
        dir.write("records_x.json", "");
        QVERIFY(RecordManager::get_records(QStringLiteral("x")).empty());
    }

    void damaged_files_are_reported_and_never_written_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("problem");
        const QString registry = QStringLiteral("children.json");
        const QString records = QStringLiteral("records_c.json");
        QTest::newRow("registry not JSON") << registry << QByteArray("[\n  {\"id\": \"c\",\n   oops}\n]") << s("第 3 行第 4 列");
        QTest::newRow("registry not UTF-8") << registry << QByteArray("[{\"id\":\"c\",\"name\":\"\xff\xfe\",\"gender\":\"男\"}]") << s("UTF-8");
        QTest::newRow("registry root object") << registry << QByteArray("{\"id\": \"c\"}") << s("JSON 数组");
        QTest::newRow("registry element not object") << registry << QByteArray("[\"c\"]") << s("第 1 项不是一个对象");
        QTest::newRow("child without name") << registry << QByteArray(R"([{"id":"c","gender":"男"}])") << s("“name”");
        QTest::newRow("child id a number") << registry << QByteArray(R"([{"id":7,"name":"n","gender":"男"}])") << s("“id”");
        QTest::newRow("child gender null") << registry << QByteArray(R"([{"id":"c","name":"n","gender":null}])") << s("“gender”");
        QTest::newRow("records truncated") << records << QByteArray("[\n  {\n    \"id\": \"r\"") << s("不是有效的 JSON");
        QTest::newRow("record without id") << records << QByteArray(R"([{"id":"r"},{"date":"2026-01-01"}])") << s("第 2 项缺少文本字段 “id”");
        QTest::newRow("records root string") << records << QByteArray("\"[]\"") << s("JSON 数组");
    }
    void damaged_files_are_reported_and_never_written()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        TempDataDir dir;
        if (file != QStringLiteral("children.json"))
            dir.write("children.json", R"([{"id":"c","name":"n","gender":"男"}])");
        dir.write(file, content);

        // Each operation that reads the damaged file fails, and none writes it.
        const std::vector<std::function<void()>> registry_operations = {
            [] { ChildManager::get_children(); },
            [] { ChildManager::add_child(s("新"), s("男"), QStringLiteral("2020-02-02")); },
            [] { ChildManager::update_child(QStringLiteral("c"), s("新"), s("男"), QStringLiteral("2020-02-02")); },
            [] { ChildManager::delete_child(QStringLiteral("c")); },
        };
        const std::vector<std::function<void()>> record_operations = {
            [] { RecordManager::get_records(QStringLiteral("c")); },
            [] { RecordManager::add_record(QStringLiteral("c"), record_with({{"date", "2026-01-01"}})); },
            [] { RecordManager::update_record(QStringLiteral("c"), QStringLiteral("r"), Record()); },
            [] { RecordManager::delete_record(QStringLiteral("c"), QStringLiteral("r")); },
        };
        const auto& operations = file == QStringLiteral("children.json") ? registry_operations : record_operations;
        for (const auto& operation : operations) {
            try {
                operation();
                QFAIL("a damaged file was accepted");
            } catch (const StoreError& error) {
                QVERIFY2(error.description().contains(QDir::toNativeSeparators(dir.file(file))),
                         qPrintable(error.description()));
                QVERIFY2(error.description().contains(problem), qPrintable(error.description()));
            }
            QCOMPARE(dir.read(file), content);
        }
    }

    void new_ids_never_clash_within_one_second()
    {
        TempDataDir dir;
        freeze_clock("2026-06-01 12:00:00");
        dir.write("records_20260601120000-2.json", "[]"); // stray file of an earlier child
        QStringList ids;
        for (int i = 0; i < 3; ++i)
            ids << QString::fromStdString(ChildManager::add_child(s("同"), s("男"), QStringLiteral("2020-01-01")).stored_utf8("id").value());
        QCOMPARE(ids, (QStringList{QStringLiteral("20260601120000"), QStringLiteral("20260601120000-3"),
                                   QStringLiteral("20260601120000-4")}));

        QStringList record_ids;
        for (int i = 0; i < 3; ++i)
            record_ids << QString::fromStdString(RecordManager::add_record(ids[0], Record()).stored_utf8("id").value());
        QCOMPARE(record_ids, (QStringList{QStringLiteral("20260601120000"), QStringLiteral("20260601120000-2"),
                                          QStringLiteral("20260601120000-3")}));
    }

    void shared_ids_act_on_the_first_object_only()
    {
        TempDataDir dir;
        dir.write("records_c.json", R"([{"id":"r","n":"1"},{"id":"r","n":"2"}])");
        RecordManager::update_record(QStringLiteral("c"), QStringLiteral("r"), record_with({{"n", "new"}}));
        QCOMPARE(dir.read("records_c.json"), on_disk("[\n  {\n    \"n\": \"new\",\n    \"id\": \"r\"\n  },\n  {\n    \"id\": \"r\",\n    \"n\": \"2\"\n  }\n]"));
        RecordManager::delete_record(QStringLiteral("c"), QStringLiteral("r"));
        QCOMPARE(dir.read("records_c.json"), on_disk("[\n  {\n    \"id\": \"r\",\n    \"n\": \"2\"\n  }\n]"));
        // Nothing matched: written all the same, and created when missing.
        RecordManager::delete_record(QStringLiteral("other"), QStringLiteral("r"));
        QCOMPARE(dir.read("records_other.json"), QByteArray("[]"));
        RecordManager::update_record(QStringLiteral("third"), QStringLiteral("r"), record_with({{"n", "x"}}));
        QCOMPARE(dir.read("records_third.json"), QByteArray("[]"));
    }

    void deleting_a_child_takes_its_records_file_only()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"甲","gender":"男"},{"id":"b","name":"乙","gender":"女"}])");
        dir.write("records_a.json", "[]");
        dir.write("records_b.json", R"([{"id":"r"}])");
        ChildManager::delete_child(QStringLiteral("a"));
        QVERIFY(!dir.exists("records_a.json"));
        QCOMPARE(dir.read("records_b.json"), QByteArray(R"([{"id":"r"}])"));
        ChildManager::delete_child(QStringLiteral("b"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("children.json")});
    }

    void hostile_child_ids_never_leave_the_data_directory_data()
    {
        QTest::addColumn<QString>("child_id");
        QTest::newRow("parent") << QStringLiteral("../outside");
        QTest::newRow("dots only") << QStringLiteral("..");
        QTest::newRow("absolute") << QStringLiteral("/tmp/x");
        QTest::newRow("backslash") << QStringLiteral("..\\x");
        QTest::newRow("drive or stream") << QStringLiteral("C:x");
        QTest::newRow("control") << QStringLiteral("a\nb");
        QTest::newRow("empty") << QString();
        // Names Windows cannot give a file; refused on every system, since a
        // data folder may be copied to a Windows PC.
        QTest::newRow("less than") << QStringLiteral("a<b");
        QTest::newRow("greater than") << QStringLiteral("a>b");
        QTest::newRow("double quote") << QStringLiteral("a\"b");
        QTest::newRow("pipe") << QStringLiteral("a|b");
        QTest::newRow("question mark") << QStringLiteral("a?");
        QTest::newRow("star") << QStringLiteral("*");
        QTest::newRow("trailing dot") << QStringLiteral("a.");
        QTest::newRow("trailing space") << QStringLiteral("a ");
        QTest::newRow("CON") << QStringLiteral("CON");
        QTest::newRow("con, lower case") << QStringLiteral("con");
        QTest::newRow("Prn, mixed case") << QStringLiteral("Prn");
        QTest::newRow("AUX with an extension") << QStringLiteral("AUX.txt");
        QTest::newRow("NUL with two extensions") << QStringLiteral("nul.tar.gz");
        QTest::newRow("COM1") << QStringLiteral("COM1");
        QTest::newRow("com9 with an extension") << QStringLiteral("com9.json");
        QTest::newRow("LPT1") << QStringLiteral("LPT1");
        QTest::newRow("lpt9") << QStringLiteral("lpt9");
    }
    void hostile_child_ids_never_leave_the_data_directory()
    {
        QFETCH(QString, child_id);
        TempDataDir parent;
        const QString data = parent.file(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        const QString saved = DATA_DIR;
        DATA_DIR = data;
        Child hostile = child_with({{"name", "m"}, {"gender", "女"}});
        hostile.set("id", child_id);
        ChildManager::save_children({child_with({{"id", "safe"}, {"name", "n"}, {"gender", "男"}}), hostile});

        const std::function<void()> record_operations[] = {
            [&] { RecordManager::get_records(child_id); },
            [&] { RecordManager::add_record(child_id, Record()); },
            [&] { RecordManager::update_record(child_id, QStringLiteral("r"), Record()); },
            [&] { RecordManager::delete_record(child_id, QStringLiteral("r")); },
        };
        for (const auto& operation : record_operations)
            QVERIFY_EXCEPTION_THROWN(operation(), StoreError);
        // The child itself can still be removed from the list.
        ChildManager::delete_child(child_id);
        QCOMPARE(ChildManager::get_children().size(), std::size_t(1));
        QCOMPARE(QDir(data).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("children.json")});
        QCOMPARE(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("data")});
        DATA_DIR = saved;
    }

    void ids_near_the_refused_ones_name_their_records_file_data()
    {
        QTest::addColumn<QString>("child_id");
        QTest::newRow("a device name inside a longer one") << QStringLiteral("CONSOLE");
        QTest::newRow("device name after a letter") << QStringLiteral("xcon");
        QTest::newRow("device name before an underscore") << QStringLiteral("nul_1");
        QTest::newRow("COM0 is no device") << QStringLiteral("COM0");
        QTest::newRow("COM10 is no device") << QStringLiteral("COM10");
        QTest::newRow("LPT without a digit") << QStringLiteral("LPT");
        QTest::newRow("dot inside") << QStringLiteral("a.b");
        QTest::newRow("space inside and in front") << QStringLiteral(" a b");
        QTest::newRow("Chinese") << s("小明");
        QTest::newRow("a suffixed id") << QStringLiteral("20261224090507-2");
    }
    void ids_near_the_refused_ones_name_their_records_file()
    {
        QFETCH(QString, child_id);
        TempDataDir dir;
        RecordManager::add_record(child_id, record_with({{"n", "1"}}));
        const QString file_name = QStringLiteral("records_") + child_id + QStringLiteral(".json");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{file_name});
        QCOMPARE(RecordManager::get_records(child_id).size(), std::size_t(1));
        Child child = child_with({{"name", "n"}, {"gender", "男"}});
        child.set("id", child_id);
        ChildManager::save_children({child});
        ChildManager::delete_child(child_id);
        QVERIFY(!dir.exists(file_name));
    }

    // On Windows "records_X.json" and "RECORDS_x.JSON" are one file.
    void a_new_child_never_takes_a_records_file_that_differs_only_in_case()
    {
        TempDataDir dir;
        freeze_clock("2026-12-24 09:05:07");
        dir.write("RECORDS_20261224090507.JSON", "[]");
        const Child child = ChildManager::add_child(s("小明"), s("男"), QStringLiteral("2018-05-01"));
#ifdef Q_OS_WIN
        const QString expected = QStringLiteral("20261224090507-2");
#else
        const QString expected = QStringLiteral("20261224090507");
#endif
        QCOMPARE(QString::fromStdString(child.stored_utf8("id").value()), expected);
        QCOMPARE(dir.read("RECORDS_20261224090507.JSON"), QByteArray("[]"));
    }

    void a_failed_write_keeps_the_old_file_and_is_reported()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"c","name":"n","gender":"男"}])");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("records_c.json")));
        try {
            RecordManager::add_record(QStringLiteral("c"), Record());
            QFAIL("a directory in place of the records file was written over");
        } catch (const StoreError& error) {
            QVERIFY(error.description().contains(QStringLiteral("records_c.json")));
        }
        QVERIFY(QFileInfo(dir.file(QStringLiteral("records_c.json"))).isDir());
        QVERIFY_EXCEPTION_THROWN(ChildManager::delete_child(QStringLiteral("c")), StoreError);
        QVERIFY(QFileInfo(dir.file(QStringLiteral("records_c.json"))).isDir());
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
