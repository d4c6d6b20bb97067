// Reading only some members of each record (get_record_fields) against the
// whole read (get_records) with the other members erased: the same records
// or the same error, for the fuzzing seeds and for inputs made to probe the
// parser where dropped members hide what a whole read would see.
#include "store/record_manager.h"
#include "store/stored_object_json.h"
#include "store/store_error.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <iterator>

#include <string>
#include <variant>
#include <vector>

namespace {

const QString CHILD = QStringLiteral("20240102030405");
const QString FILE_NAME = QStringLiteral("records_") + CHILD + QStringLiteral(".json");
const std::vector<std::string> KEYS = {"date", "naked_right", "naked_left", "sphere_right", "sphere_left"};

using Outcome = std::variant<std::vector<Record>, QString>;

Outcome whole_read_projected()
{
    try {
        std::vector<Record> records = RecordManager::get_records(CHILD);
        for (Record& record : records) {
            Json& members = json_of(record);
            for (auto it = members.begin(); it != members.end();) {
                const bool kept = it.key() == "id" || std::find(KEYS.begin(), KEYS.end(), it.key()) != KEYS.end();
                it = kept ? std::next(it) : members.erase(it);
            }
        }
        return records;
    } catch (const StoreError& error) {
        return error.description();
    }
}

Outcome fields_read()
{
    try {
        return RecordManager::get_record_fields(CHILD, KEYS);
    } catch (const StoreError& error) {
        return error.description();
    }
}

QByteArray shown(const Outcome& outcome)
{
    if (const QString* error = std::get_if<QString>(&outcome))
        return "error: " + error->toUtf8();
    QByteArray text;
    for (const Record& record : std::get<std::vector<Record>>(outcome))
        text += QByteArray::fromStdString(json_of(record).dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
    return text;
}

QByteArray generated_records(int count)
{
    QByteArray text = "[\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += (i ? ",\n" : "") + QByteArray(R"(  {"date": "2024-0)") + QByteArray::number(1 + i % 9) + R"(-1)" + n.right(1)
            + R"(", "time": "08:30", "location": "医院)" + n + R"(", "naked_right": "4.)" + n.right(1)
            + R"(", "naked_left": "5.0", "sphere_right": "-0.25", "sphere_left": "+0.50", "axl_right": "23.1",)"
            + R"( "notes": "第)" + n + R"(次\n复查", "id": "2024010203)" + n.rightJustified(4, '0') + R"("})";
    }
    return text + "\n]\n";
}

// Inputs made to probe where a dropped member could hide what the whole read
// sees. Kept from moc, whose tokenizer trips over their unmatched brackets.
#ifndef Q_MOC_RUN
std::vector<std::pair<const char*, QByteArray>> probes()
{
    return {
        {"generated, 400 records", generated_records(400)},
        {"no file content", QByteArray()},
        {"byte-order mark", "\xEF\xBB\xBF" + generated_records(2)},
        {"a kept key twice, last value wins",
         QByteArray(R"([{"date":"2024-01-01","notes":"x","date":"2025-02-02","id":"1"}])")},
        {"kept keys out of order", QByteArray(R"([{"sphere_left":"-1","id":"1","date":"2024"}])")},
        {"numbers, null, nesting in kept keys",
         QByteArray(R"([{"date":20240101,"naked_right":4.6,"naked_left":null,"sphere_right":[1,{"a":2}],"id":"1"}])")},
        {"nesting in a dropped key", QByteArray(R"([{"notes":{"a":[1,2,{"b":"c"}]},"id":"1"}])")},
        {"too deep in a dropped key",
         QByteArray(R"([{"notes":)" + QByteArray(150, '[') + QByteArray(150, ']') + R"(,"id":"1"}])")},
        {"broken in a dropped key", QByteArray(R"([{"date":"2024","notes":"unclosed,"id":"1"}])")},
        {"bad UTF-8 in a dropped key", QByteArray("[{\"notes\":\"\xC3\x28\",\"id\":\"1\"}]")},
        {"NUL in a dropped key", [] {
             static const char text[] = "[{\"notes\":\"a\0b\",\"id\":\"1\"}]";
             return QByteArray(text, sizeof text - 1);
         }()},
        {"id missing", QByteArray(R"([{"date":"2024","id":"1"},{"date":"2025"}])")},
        {"id not text", QByteArray(R"([{"date":"2024","id":7}])")},
        {"an element not an object", QByteArray(R"([{"id":"1"},["date","2024"]])")},
        {"not an array", QByteArray(R"({"date":"2024","id":"1"})")},
        {"objects inside an object element",
         QByteArray(R"([{"id":"1","date":{"date":"inner","notes":"x"}}])")},
        {"trailing text", generated_records(3) + "x"},
        {"many members, kept names again past the first few", [] {
             QByteArray text = R"([{"date":"first")";
             for (int i = 0; i < 300; ++i)
                 text += ",\"x" + QByteArray::number(i) + "\":" + QByteArray::number(i);
             return text + R"(,"naked_left":"5.0","date":"last","x7":{"date":"inner"},"id":"1"}])";
         }()},
    };
}
#else
std::vector<std::pair<const char*, QByteArray>> probes();
#endif

} // namespace

class TestRecordFields : public QObject {
    Q_OBJECT

private slots:
    void the_same_records_or_the_same_error_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QDir seeds(QStringLiteral(KELVARO_FUZZ_CORPUS));
        const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            QFile seed(seeds.filePath(name));
            QVERIFY(seed.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(QStringLiteral("seed ") + name)) << seed.readAll();
        }
        for (const auto& [name, content] : probes())
            QTest::newRow(name) << content;
    }

    void the_same_records_or_the_same_error()
    {
        QFETCH(QByteArray, content);
        TempDataDir dir;
        dir.write(FILE_NAME, content);
        QCOMPARE(shown(fields_read()), shown(whole_read_projected()));
    }
};

QTEST_GUILESS_MAIN(TestRecordFields)
#include "test_record_fields.moc"
