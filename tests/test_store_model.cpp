// Long random runs of store operations checked against an in-memory model:
// after every step each data file holds exactly what the model holds, in its
// order, in the data-file layout as written out by this test's own writer.
#include "store/child_manager.h"
#include "store/stored_object_json.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/json_file.h"
#include "store/record_manager.h"
#include "store/record_schema.h"
#include "store/store_error.h"
#include "support/data_files.h"
#include "support/file_texts.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

namespace {

// ---- The expected bytes, written without the store's own layout code. ----

QByteArray quoted(const std::string& text)
{
    static const char HEX[] = "0123456789abcdef";
    QByteArray out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += HEX[byte >> 4];
                out += HEX[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

QByteArray scalar(const Json& value)
{
    if (value.is_string())
        return quoted(value.get<std::string>());
    if (value.is_number_unsigned())
        return QByteArray::number(value.get<qulonglong>());
    if (value.is_number_integer())
        return QByteArray::number(value.get<qlonglong>());
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    if (value.is_null())
        return "null";
    qFatal("the model holds no floating-point numbers");
}

// `indent` < 0 writes the compact form a person might leave after an edit.
void write_value(QByteArray& out, const Json& value, int indent)
{
    if (!value.is_array() && !value.is_object()) {
        out += scalar(value);
        return;
    }
    const bool array = value.is_array();
    if (value.empty()) {
        out += array ? "[]" : "{}";
        return;
    }
    out += array ? '[' : '{';
    const QByteArray inner = indent < 0 ? QByteArray() : "\n" + QByteArray(indent + 2, ' ');
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        out += first ? inner : "," + inner;
        first = false;
        if (!array)
            out += quoted(it.key()) + (indent < 0 ? ":" : ": ");
        write_value(out, *it, indent < 0 ? indent : indent + 2);
    }
    if (indent >= 0)
        out += "\n" + QByteArray(indent, ' ');
    out += array ? ']' : '}';
}

QByteArray layout(const std::vector<Json>& list)
{
    QByteArray out;
    write_value(out, Json(list), 0);
    return out;
}

// ---- The model. ----

struct Model {
    bool registry_exists = false;
    std::vector<Json> children;
    std::map<std::string, std::vector<Json>> records; // only files that exist
    // Files last written by a hand edit rather than the store, and their bytes.
    std::map<QString, QByteArray> hand_written;
};

QString records_name(const std::string& child_id)
{
    return QStringLiteral("records_") + QString::fromStdString(child_id) + QStringLiteral(".json");
}

QString registry_name()
{
    return QStringLiteral("children.json");
}

std::string id_of(const Json& object)
{
    return object["id"].get<std::string>();
}

// The id rule: the clock's 14 digits, or the first free "-2", "-3", ... after them.
std::string expected_id(const QDateTime& now, const std::function<bool(const std::string&)>& taken)
{
    const std::string stamp = now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    std::string id = stamp;
    for (int n = 2; taken(id); ++n)
        id = stamp + "-" + std::to_string(n);
    return id;
}

std::vector<Json>::iterator first_with_id(std::vector<Json>& list, const std::string& id)
{
    return std::find_if(list.begin(), list.end(), [&id](const Json& object) { return id_of(object) == id; });
}

const char* const TEXTS[] = {
    "小明", "", " 前后有空格 ", "引号\"与\\反斜杠", "换行\n回车\r制表\t", "退格\b换页\f", "\x01\x1f\x7f",
    "👁️ 眼睛", "4.6", "-1.25", "+0.50", "ΔK 43.25 μm", "a/b:c..d", "<b>粗</b>&amp;", "null", "第一行\n第二行",
};

QByteArray data_file_bytes(const QString& name)
{
    QFile file(QDir(DATA_DIR).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Run {
public:
    explicit Run(unsigned seed)
        : random_(seed)
        , now_(QDate(2026, 1, 1), QTime(8, 0, 0))
    {
        Clock::set_source([this]() { return now_; });
    }

    // One random operation on the store and the model; returns what it did.
    QString step()
    {
        advance_clock();
        if (model_.children.size() > 8)
            return delete_child();
        switch (pick(12)) {
        case 0: case 1: return add_child();
        case 2: return update_child();
        case 3: return delete_child();
        case 4: case 5: case 6: return add_record();
        case 7: return update_record();
        case 8: return delete_record();
        case 9: return save_reversed();
        default: return hand_edit();
        }
    }

    // Empty when the disk and the store agree with the model, else what differs.
    QString mismatch()
    {
        QStringList expected_files;
        if (model_.registry_exists)
            expected_files << registry_name();
        for (const auto& file : model_.records)
            expected_files << records_name(file.first);
        expected_files.sort();
        const QStringList files = data_dir_entries();
        if (files != expected_files)
            return QStringLiteral("files %1, expected %2").arg(files.join(','), expected_files.join(','));
        if (model_.registry_exists) {
            const QString problem = file_mismatch(registry_name(), model_.children, ChildManager::get_children());
            if (!problem.isEmpty())
                return problem;
        } else if (!ChildManager::get_children().empty()) {
            return QStringLiteral("children read without a registry");
        }
        for (const auto& file : model_.records) {
            const QString problem = file_mismatch(records_name(file.first), file.second,
                                                  RecordManager::get_records(QString::fromStdString(file.first)));
            if (!problem.isEmpty())
                return problem;
        }
        return QString();
    }

private:
    unsigned pick(unsigned count) { return static_cast<unsigned>(random_() % count); }
    const char* text() { return TEXTS[pick(sizeof TEXTS / sizeof *TEXTS)]; }
    std::string some_text() { return pick(4) == 0 ? std::string(text()) + text() : std::string(text()); }

    template <typename Object>
    QString file_mismatch(const QString& name, const std::vector<Json>& expected, const std::vector<Object>& objects)
    {
        std::vector<Json> read;
        for (const Object& object : objects)
            read.push_back(json_of(object));
        const auto hand = model_.hand_written.find(name);
        const QByteArray bytes = hand != model_.hand_written.end() ? hand->second : on_disk(layout(expected));
        const QByteArray stored = data_file_bytes(name);
        if (stored != bytes)
            return QStringLiteral("%1 holds\n%2\nexpected\n%3").arg(name, QString::fromUtf8(stored), QString::fromUtf8(bytes));
        if (read != expected)
            return QStringLiteral("%1 reads as %2").arg(name, QString::fromStdString(Json(read).dump()));
        return QString();
    }

    void advance_clock()
    {
        // Often within the same second, so that ids clash and take suffixes.
        const int steps[] = {0, 0, 1, 59, 86400 * 3};
        now_ = now_.addSecs(steps[pick(5)]);
    }

    void stored_registry()
    {
        model_.registry_exists = true;
        model_.hand_written.erase(registry_name());
    }

    void stored_records(const std::string& child_id, std::vector<Json> list)
    {
        model_.records[child_id] = std::move(list);
        model_.hand_written.erase(records_name(child_id));
    }

    // An existing child's id most of the time, otherwise one nobody has.
    std::string child_target()
    {
        if (model_.children.empty() || pick(6) == 0)
            return "19990101000000";
        return id_of(model_.children[pick(static_cast<unsigned>(model_.children.size()))]);
    }

    Json new_child(const std::string& id, const std::string& name, const std::string& gender,
                   const std::string& birthday, const std::string& note)
    {
        Json child = Json::object();
        child["id"] = id;
        child["name"] = name;
        child["gender"] = gender;
        child["birthday"] = birthday;
        child["note"] = note;
        return child;
    }

    QString add_child()
    {
        const std::string name = some_text(), gender = pick(2) ? "男" : "女", birthday = "2019-07-0" + std::to_string(pick(9) + 1),
                          note = some_text();
        const std::string id = expected_id(now_, [this](const std::string& candidate) {
            return first_with_id(model_.children, candidate) != model_.children.end() || model_.records.count(candidate) > 0;
        });
        const Child returned = ChildManager::add_child(QString::fromStdString(name), QString::fromStdString(gender),
                                                       QString::fromStdString(birthday), QString::fromStdString(note));
        model_.children.push_back(new_child(id, name, gender, birthday, note));
        stored_registry();
        if (json_of(returned) != model_.children.back())
            return QStringLiteral("add child returned %1").arg(QString::fromStdString(json_of(returned).dump()));
        return QStringLiteral("add child %1").arg(QString::fromStdString(id));
    }

    QString update_child()
    {
        const std::string id = child_target(), name = some_text(), note = some_text();
        ChildManager::update_child(QString::fromStdString(id), QString::fromStdString(name), QStringLiteral("女"),
                                   QStringLiteral("2018-01-31"), QString::fromStdString(note));
        const auto found = first_with_id(model_.children, id);
        if (found != model_.children.end())
            *found = new_child(id, name, "女", "2018-01-31", note);
        stored_registry();
        return QStringLiteral("update child %1").arg(QString::fromStdString(id));
    }

    QString delete_child()
    {
        const std::string id = child_target();
        ChildManager::delete_child(QString::fromStdString(id));
        const auto found = first_with_id(model_.children, id);
        if (found != model_.children.end())
            model_.children.erase(found);
        stored_registry();
        model_.records.erase(id);
        model_.hand_written.erase(records_name(id));
        return QStringLiteral("delete child %1").arg(QString::fromStdString(id));
    }

    // The dialog's 35 fields most of the time; otherwise any few keys, one unknown.
    Record fields()
    {
        Record record;
        const bool all = pick(5) != 0;
        for (const QString& key : RecordSchema::stored_keys()) {
            if (all || pick(4) == 0)
                record.set_utf8(key.toStdString(), some_text());
        }
        if (!all)
            record.set_utf8("自定义", some_text());
        return record;
    }

    // Record operations go to children that exist (a records file of nobody's
    // could never be deleted again).
    bool pick_record_child(std::string& child_id)
    {
        if (model_.children.empty())
            return false;
        child_id = id_of(model_.children[pick(static_cast<unsigned>(model_.children.size()))]);
        return true;
    }

    std::string record_target(const std::string& child_id)
    {
        const auto file = model_.records.find(child_id);
        if (file == model_.records.end() || file->second.empty() || pick(6) == 0)
            return "19990101000000";
        return id_of(file->second[pick(static_cast<unsigned>(file->second.size()))]);
    }

    QString add_record()
    {
        std::string child_id;
        if (!pick_record_child(child_id))
            return add_child();
        std::vector<Json> list = model_.records[child_id];
        Record record = fields();
        const Record returned = RecordManager::add_record(QString::fromStdString(child_id), record);
        record.set_utf8("id", expected_id(now_, [&list](const std::string& candidate) {
            return first_with_id(list, candidate) != list.end();
        }));
        list.insert(list.begin(), json_of(record));
        stored_records(child_id, list);
        if (returned != record)
            return QStringLiteral("add record returned %1").arg(QString::fromStdString(json_of(returned).dump()));
        return QStringLiteral("add record to %1").arg(QString::fromStdString(child_id));
    }

    QString update_record()
    {
        std::string child_id;
        if (!pick_record_child(child_id))
            return add_child();
        const std::string record_id = record_target(child_id);
        Record record = fields();
        RecordManager::update_record(QString::fromStdString(child_id), QString::fromStdString(record_id), record);
        std::vector<Json> list = model_.records[child_id];
        const auto found = first_with_id(list, record_id);
        if (found != list.end()) {
            record.set_utf8("id", record_id);
            *found = json_of(record);
        }
        stored_records(child_id, list);
        return QStringLiteral("update record %1 of %2").arg(QString::fromStdString(record_id), QString::fromStdString(child_id));
    }

    QString delete_record()
    {
        std::string child_id;
        if (!pick_record_child(child_id))
            return add_child();
        const std::string record_id = record_target(child_id);
        RecordManager::delete_record(QString::fromStdString(child_id), QString::fromStdString(record_id));
        std::vector<Json> list = model_.records[child_id];
        const auto found = first_with_id(list, record_id);
        if (found != list.end())
            list.erase(found);
        stored_records(child_id, list);
        return QStringLiteral("delete record %1 of %2").arg(QString::fromStdString(record_id), QString::fromStdString(child_id));
    }

    QString save_reversed()
    {
        std::string child_id;
        if (pick(2) == 0 || !pick_record_child(child_id)) {
            std::vector<Child> list = ChildManager::get_children();
            std::reverse(list.begin(), list.end());
            ChildManager::save_children(list);
            std::reverse(model_.children.begin(), model_.children.end());
            stored_registry();
            return QStringLiteral("save children reversed");
        }
        std::vector<Record> list = RecordManager::get_records(QString::fromStdString(child_id));
        std::reverse(list.begin(), list.end());
        RecordManager::save_records(QString::fromStdString(child_id), list);
        std::vector<Json> expected = model_.records[child_id];
        std::reverse(expected.begin(), expected.end());
        stored_records(child_id, expected);
        return QStringLiteral("save records of %1 reversed").arg(QString::fromStdString(child_id));
    }

    // Something for the store to carry through untouched: keys in an odd
    // order, values that are not texts, keys it does not know.
    Json odd_values()
    {
        Json nested = Json::object();
        nested["k"] = some_text();
        nested["空"] = Json::array();
        Json values = Json::array({static_cast<int>(pick(1000)) - 500, pick(2) == 0, nullptr, Json::object(), nested});
        return values;
    }

    Json hand_child(const std::string& id)
    {
        Json child = Json::object();
        const int order = static_cast<int>(pick(3));
        if (order == 0)
            child["gender"] = "女";
        child["name"] = some_text();
        child["id"] = id;
        if (order != 0)
            child["gender"] = "男";
        child["年龄"] = static_cast<int>(pick(18));
        if (order == 2)
            child["tags"] = odd_values();
        return child;
    }

    Json hand_record(const std::string& id)
    {
        Json record = Json::object();
        record["naked_right"] = 5;
        record["id"] = id;
        record["extra"] = odd_values();
        record["notes"] = some_text();
        return record;
    }

    // An id that is new, or one already in `list` (the store then acts on the first).
    std::string hand_id(const std::vector<Json>& list)
    {
        if (!list.empty() && pick(3) == 0)
            return id_of(list[pick(static_cast<unsigned>(list.size()))]);
        return (pick(2) ? "hand-" : "手改-") + std::to_string(++hand_count_);
    }

    // A person edits a file by hand, leaving it compact, perhaps with a
    // byte-order mark, CR LF and surrounding white space.
    QString hand_edit()
    {
        std::string child_id;
        const bool registry = pick(2) == 0 || !pick_record_child(child_id);
        std::vector<Json> list = registry ? model_.children : model_.records[child_id];
        const std::string id = hand_id(list);
        const auto at = list.begin() + pick(static_cast<unsigned>(list.size()) + 1);
        list.insert(at, registry ? hand_child(id) : hand_record(id));

        QByteArray bytes = pick(3) == 0 ? "\xEF\xBB\xBF" : "";
        bytes += pick(2) ? "\r\n" : " ";
        QByteArray body;
        write_value(body, Json(list), -1);
        bytes += body + (pick(2) ? "\r\n" : "\n\n");
        const QString name = registry ? registry_name() : records_name(child_id);
        QFile file(QDir(DATA_DIR).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QStringLiteral("cannot hand-edit %1").arg(name);
        file.close();
        if (registry) {
            model_.children = list;
            model_.registry_exists = true;
        } else {
            model_.records[child_id] = list;
        }
        model_.hand_written[name] = bytes;
        return QStringLiteral("hand edit of %1 adds %2").arg(name, QString::fromStdString(id));
    }

    std::mt19937 random_;
    QDateTime now_;
    Model model_;
    int hand_count_ = 0;
};

} // namespace

class TestStoreModel : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void long_random_runs_match_the_model_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (const unsigned seed : {1u, 7u, 42u, 2026u, 31337u, 4000000007u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void long_random_runs_match_the_model()
    {
        QFETCH(unsigned, seed);
        TempDataDir dir;
        Run run(seed);
        QString last;
        for (int step = 0; step < 400; ++step) {
            QString done;
            try {
                done = run.step();
            } catch (const StoreError& error) {
                QFAIL(qPrintable(QStringLiteral("step %1 after %2: %3").arg(step).arg(last, error.description())));
            }
            const QString problem = run.mismatch();
            QVERIFY2(problem.isEmpty(), qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(done, problem)));
            last = done;
        }
    }

    // The writer above must itself be right, or the runs prove nothing.
    void the_expected_layout_is_the_data_file_layout()
    {
        Json child = Json::object();
        child["id"] = "1";
        child["name"] = "\"\\\n\r\t\b\f\x01\x1f小";
        child["list"] = Json::array({1, -2, true, nullptr, Json::object(), Json::array()});
        child["map"] = Json::object({{"a", Json::array({Json::object({{"b", "c"}})})}});
        QCOMPARE(layout({}), QByteArray("[]"));
        QCOMPARE(layout({child}), QByteArray("[\n"
                                             "  {\n"
                                             "    \"id\": \"1\",\n"
                                             "    \"name\": \"\\\"\\\\\\n\\r\\t\\b\\f\\u0001\\u001f小\",\n"
                                             "    \"list\": [\n"
                                             "      1,\n"
                                             "      -2,\n"
                                             "      true,\n"
                                             "      null,\n"
                                             "      {},\n"
                                             "      []\n"
                                             "    ],\n"
                                             "    \"map\": {\n"
                                             "      \"a\": [\n"
                                             "        {\n"
                                             "          \"b\": \"c\"\n"
                                             "        }\n"
                                             "      ]\n"
                                             "    }\n"
                                             "  }\n"
                                             "]"));
        QByteArray compact;
        write_value(compact, Json::array({child}), -1);
        QCOMPARE(compact, QByteArray("[{\"id\":\"1\",\"name\":\"\\\"\\\\\\n\\r\\t\\b\\f\\u0001\\u001f小\","
                                     "\"list\":[1,-2,true,null,{},[]],\"map\":{\"a\":[{\"b\":\"c\"}]}}]"));
    }
};

QTEST_GUILESS_MAIN(TestStoreModel)
#include "test_store_model.moc"
