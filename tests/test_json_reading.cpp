// Reading a data file builds exactly what the JSON library's own plain parse
// builds from the same bytes, whatever the shape: objects of many members,
// names given twice, arrays of many objects, every kind of value. (That the
// reading takes linear time is measured in bench/, scenario S6.)
#include "store/json_file.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// {"k0":"0","k1":"1",...} with every `repeat_every`-th name given again, with
// another value, `gap` members later.
QByteArray object_of(int members, int repeat_every, int gap)
{
    QByteArray text = "{";
    for (int i = 0; i < members; ++i) {
        text += "\"k" + QByteArray::number(i) + "\":\"" + QByteArray::number(i) + "\",";
        if (repeat_every > 0 && i >= gap && (i - gap) % repeat_every == 0)
            text += "\"k" + QByteArray::number(i - gap) + "\":\"again " + QByteArray::number(i) + "\",";
    }
    return text + "\"id\":\"x\"}";
}

QByteArray array_of(const QByteArray& element, int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + element;
    return text + "]";
}

QByteArray dumped(const Json& value)
{
    return QByteArray::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Kept from moc, whose tokenizer trips over the unmatched brackets in them.
#ifndef Q_MOC_RUN
std::vector<std::pair<const char*, QByteArray>> shapes()
{
    return {
        {"just below an index", array_of(object_of(14, 0, 0), 2)},
        {"just past an index, first name again last",
         QByteArray(R"([{"a":"1","b":"2","c":"3","d":"4","e":"5","f":"6","g":"7","h":"8","i":"9","j":"10",)"
                    R"("k":"11","l":"12","m":"13","n":"14","o":"15","p":"16","q":"17","a":"last","id":"x"}])")},
        {"1,000 members, every 7th again much later", array_of(object_of(1000, 7, 300), 1)},
        {"5,000 members, every 100th again", array_of(object_of(5000, 100, 20), 1)},
        {"many members in nested objects",
         QByteArray("[{\"id\":\"x\",\"inner\":" + object_of(500, 3, 40) + ",\"list\":[" + object_of(200, 0, 0) + ","
                    + object_of(50, 1, 1) + "]}]")},
        {"100,000 empty records", array_of(R"({"id":""})", 100000)},
        {"every kind of value",
         QByteArray("[{\"id\":\"1\",\"s\":\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00中\","
                    "\"i\":-9223372036854775808,\"u\":18446744073709551615,\"f\":-0.0,\"e\":1.5e300,"
                    "\"t\":true,\"n\":null,\"a\":[[],[[1]],{}],\"o\":{\"\":{\"x\":[false]}}}]")},
        {"repeated names at every depth", QByteArray(R"([{"id":"1","o":{"a":1,"a":{"b":2,"b":[3]}},"id":"2"}])")},
    };
}

std::vector<std::tuple<const char*, QByteArray, bool>> nestings()
{
    QByteArray objects = R"([{"id":"1","x":)";
    for (int i = 0; i < 99; ++i)
        objects += R"({"y":)";
    objects += "1" + QByteArray(99, '}') + "}]";
    // The array and the record are two of the hundred levels.
    return {
        {"98 arrays in a record", R"([{"id":"1","x":)" + QByteArray(98, '[') + QByteArray(98, ']') + "}]", true},
        {"99 arrays in a record", R"([{"id":"1","x":)" + QByteArray(99, '[') + QByteArray(99, ']') + "}]", false},
        {"99 objects in a record", objects, false},
    };
}
#else
std::vector<std::pair<const char*, QByteArray>> shapes();
std::vector<std::tuple<const char*, QByteArray, bool>> nestings();
#endif

} // namespace

class TestJsonReading : public QObject {
    Q_OBJECT

private slots:
    void the_store_reads_what_the_library_reads_data()
    {
        QTest::addColumn<QByteArray>("content");
        for (const auto& [name, content] : shapes())
            QTest::newRow(name) << content;
    }

    void the_store_reads_what_the_library_reads()
    {
        QFETCH(QByteArray, content);
        const Json expected = Json::parse(content.constBegin(), content.constEnd());
        const Json records = JsonFile::parse_array(content, QStringLiteral("records_x.json"), nullptr);
        QCOMPARE(records.size(), expected.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            QCOMPARE(dumped(records[i]), dumped(expected[i]));
    }

    // The known limit the data-safety notes name, number by number: a value
    // without quotes is kept by value, never by spelling.
    void numbers_are_kept_by_value_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("below the double range") << QByteArray("1e-400") << QByteArray("0.0");
        QTest::newRow("more than 17 significant digits") << QByteArray("0.123456789012345678901234567890")
                                                        << QByteArray("0.12345678901234568");
        QTest::newRow("beyond 64-bit integers") << QByteArray("123456789012345678901234")
                                               << QByteArray("1.2345678901234569e+23");
        QTest::newRow("below the 64-bit integers") << QByteArray("-9223372036854775809")
                                                  << QByteArray("-9.223372036854776e+18");
        QTest::newRow("largest unsigned") << QByteArray("18446744073709551615") << QByteArray("18446744073709551615");
        QTest::newRow("trailing zero") << QByteArray("1.50") << QByteArray("1.5");
        QTest::newRow("exponent") << QByteArray("1e2") << QByteArray("100.0");
        QTest::newRow("negative zero integer") << QByteArray("-0") << QByteArray("0");
        QTest::newRow("beyond the double range") << QByteArray("1e400") << QByteArray();
    }
    void numbers_are_kept_by_value()
    {
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, written);
        const QByteArray content = "[{\"id\":\"1\",\"n\":" + number + "}]";
        QString failure;
        try {
            const Json records = JsonFile::parse_array(content, QStringLiteral("records_x.json"), nullptr);
            QCOMPARE(dumped(records[0]["n"]), written);
        } catch (const StoreError& error) {
            failure = error.description();
        }
        QCOMPARE(failure.isEmpty(), !written.isEmpty());
        if (written.isEmpty())
            QVERIFY2(failure.contains(QStringLiteral("records_x.json")) && failure.contains(QStringLiteral("已损坏")),
                     qPrintable(failure));
    }

    void the_nesting_limit_counts_every_container_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        for (const auto& [name, content, accepted] : nestings())
            QTest::newRow(name) << content << accepted;
    }

    void the_nesting_limit_counts_every_container()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QString failure;
        try {
            JsonFile::parse_array(content, QStringLiteral("records_x.json"), nullptr);
        } catch (const StoreError& error) {
            failure = error.description();
        }
        QCOMPARE(failure.isEmpty(), accepted);
        if (!accepted)
            QVERIFY2(failure.contains(QStringLiteral("records_x.json")) && failure.contains(QStringLiteral("嵌套超过 100 层")),
                     qPrintable(failure));
    }
};

QTEST_GUILESS_MAIN(TestJsonReading)
#include "test_json_reading.moc"
