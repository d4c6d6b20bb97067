// libFuzzer target: arbitrary bytes as children.json, as a records file and
// as a care file.
// Reading only some members of each record gives the whole read's records
// with the other members erased, or the very same error.
// Whatever the bytes, reading ends in a list or in a StoreError; whatever is
// accepted is rewritten, re-read to the same objects in the same order, and
// its rewritten text is a fixed point of rewriting.
#include "store/care_manager.h"
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/json_file.h"
#include "store/record_manager.h"
#include "store/record_schema.h"
#include "store/stored_object_json.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const QString CHILD_ID = QStringLiteral("20240102030405");

[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "store fuzz check failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

void check(bool condition, const char* what, const QByteArray& detail = QByteArray())
{
    if (!condition)
        fail(what, detail);
}

QString file_path(const QString& name)
{
    return QDir(DATA_DIR).filePath(name);
}

void put(const QString& name, const char* data, std::size_t size)
{
    QFile file(file_path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size))
        fail("cannot prepare the input file");
}

QByteArray take(const QString& name)
{
    QFile file(file_path(name));
    if (!file.open(QIODevice::ReadOnly))
        fail("a rewritten file cannot be opened");
    return file.readAll();
}

bool is_text(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

// What every writer of the data files promises, whatever it was given.
void check_layout(const QByteArray& text)
{
    check(!text.startsWith("\xEF\xBB\xBF"), "a byte-order mark was written", text);
    check(text == "[]" || (text.startsWith("[\n  {") && text.endsWith("\n]")), "the array layout is broken", text);
    check(!text.contains('\r') && !text.contains('\t'), "a raw control character was written", text);
}

struct FileKind {
    QString name;
    std::vector<Json> (*read)();
    void (*save)(const std::vector<Json>& list);
    std::vector<const char*> required;
    // Adds an object through the store and deletes it again.
    std::function<void()> add_and_remove;
};

// The objects as the JSON they hold, and back: the checks look at the values.
template <typename Object>
std::vector<Json> json_list(const std::vector<Object>& objects)
{
    std::vector<Json> list;
    list.reserve(objects.size());
    for (const Object& object : objects)
        list.push_back(json_of(object));
    return list;
}

template <typename Object>
std::vector<Object> stored_list(const std::vector<Json>& list)
{
    std::vector<Object> objects;
    objects.reserve(list.size());
    for (const Json& value : list)
        objects.push_back(stored_object_of<Object>(value));
    return objects;
}

std::vector<Json> read_children() { return json_list(ChildManager::get_children()); }
void save_children(const std::vector<Json>& list) { ChildManager::save_children(stored_list<Child>(list)); }
std::vector<Json> read_records() { return json_list(RecordManager::get_records(CHILD_ID)); }
void save_records(const std::vector<Json>& list) { RecordManager::save_records(CHILD_ID, stored_list<Record>(list)); }

void add_and_remove_child()
{
    const Child child = ChildManager::add_child(QStringLiteral("小明"), QStringLiteral("男"), QStringLiteral("2018-05-01"));
    ChildManager::delete_child(child.id());
}

void add_and_remove_record()
{
    Record fields;
    for (const QString& key : RecordSchema::stored_keys())
        fields.set_utf8(key.toStdString(), "4.8");
    const Record stored = RecordManager::add_record(CHILD_ID, fields);
    RecordManager::delete_record(CHILD_ID, stored.id());
}

void exercise(const FileKind& kind, const uint8_t* data, std::size_t size)
{
    put(kind.name, reinterpret_cast<const char*>(data), size);
    std::vector<Json> accepted;
    try {
        accepted = kind.read();
    } catch (const StoreError& error) {
        check(error.description().contains(kind.name), "an error does not name the file",
              error.description().toUtf8());
        return;
    }
    for (const Json& object : accepted) {
        check(object.is_object(), "an accepted element is not an object", QByteArray::fromStdString(object.dump()));
        for (const char* key : kind.required)
            check(is_text(object, key), "an accepted object lacks a required text",
                  QByteArray::fromStdString(object.dump()));
    }

    kind.save(accepted);
    const QByteArray rewritten = take(kind.name);
    check_layout(rewritten);
    std::vector<Json> reread;
    try {
        reread = kind.read();
    } catch (const StoreError& error) {
        fail("the rewritten file is refused", error.description().toUtf8() + "\n" + rewritten);
    }
    check(reread == accepted, "re-reading gives other objects or another order", rewritten);
    kind.save(reread);
    check(take(kind.name) == rewritten, "rewriting is not a fixed point", rewritten);

    kind.add_and_remove();
    check(take(kind.name) == rewritten, "adding and removing one object changed the others", rewritten);
}

// The care file is one object: whatever is accepted is rewritten in the
// layout, its rewriting is a fixed point, and adding and removing a treatment
// or a mark leaves it as it was.
void exercise_care(const uint8_t* data, std::size_t size)
{
    const QString name = QStringLiteral("care_") + CHILD_ID + QStringLiteral(".json");
    put(name, reinterpret_cast<const char*>(data), size);
    ChildCare care;
    try {
        care = CareManager::get_care(CHILD_ID);
    } catch (const StoreError& error) {
        check(error.description().contains(name), "an error does not name the care file", error.description().toUtf8());
        return;
    }
    for (const Treatment& treatment : care.treatments)
        check(treatment.stored().stored_utf8("id").has_value(), "an accepted treatment lacks its id");
    CareManager::save_care(CHILD_ID, care);
    const QByteArray rewritten = take(name);
    check(rewritten.startsWith("{\n  ") && rewritten.endsWith("\n}"), "the object layout is broken", rewritten);
    check(!rewritten.contains('\r') && !rewritten.contains('\t'), "a raw control character was written", rewritten);
    try {
        CareManager::save_care(CHILD_ID, CareManager::get_care(CHILD_ID));
    } catch (const StoreError& error) {
        fail("the rewritten care file is refused", error.description().toUtf8() + "\n" + rewritten);
    }
    check(take(name) == rewritten, "rewriting the care file is not a fixed point", rewritten);

    const Treatment added = CareManager::add_treatment(CHILD_ID, Treatment());
    CareManager::delete_treatment(CHILD_ID, added.id());
    check(take(name) == rewritten, "adding and removing a treatment changed the file", rewritten);
    const QString exam = QStringLiteral("fuzz-exam-without-a-mark");
    if (!CareManager::get_care(CHILD_ID).has_mark(exam)) {
        CareManager::set_mark(CHILD_ID, exam, Cycloplegia::yes);
        CareManager::set_mark(CHILD_ID, exam, Cycloplegia::unrecorded);
        check(take(name) == rewritten, "setting and clearing a mark changed the file", rewritten);
    }
}

// In memory where the system has it: every save syncs the file to disk,
// which would otherwise bound the fuzzer's speed.
QTemporaryDir& data_dir()
{
    static const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/kelvaro-fuzz-XXXXXX"));
    return dir;
}

} // namespace

// What a read gave: its records as text, or its error.
template <typename Read>
QByteArray outcome(Read read)
{
    try {
        QByteArray text;
        for (const Json& record : read())
            text += QByteArray::fromStdString(record.dump(-1, ' ', false, Json::error_handler_t::replace)) + '\n';
        return text;
    } catch (const StoreError& error) {
        return "error: " + error.description().toUtf8();
    }
}

void compare_fields_read(const uint8_t* data, std::size_t size)
{
    static const std::vector<std::string> keys = {"date", "naked_right", "naked_left", "sphere_right", "sphere_left"};
    put(QStringLiteral("records_") + CHILD_ID + QStringLiteral(".json"), reinterpret_cast<const char*>(data), size);
    const QByteArray whole = outcome([] {
        std::vector<Json> records = json_list(RecordManager::get_records(CHILD_ID));
        for (Json& record : records) {
            for (auto it = record.begin(); it != record.end();) {
                const bool kept = it.key() == "id" || std::find(keys.begin(), keys.end(), it.key()) != keys.end();
                it = kept ? std::next(it) : record.erase(it);
            }
        }
        return records;
    });
    const QByteArray fields = outcome([] { return json_list(RecordManager::get_record_fields(CHILD_ID, keys)); });
    check(fields == whole, "reading some members differs from the whole read", fields + "\n--- whole:\n" + whole);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!data_dir().isValid())
        fail("no temporary data directory");
    DATA_DIR = data_dir().path();
    const QDateTime fixed(QDate(2024, 6, 1), QTime(8, 30, 0));
    Clock::set_source([fixed]() { return fixed; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const FileKind kinds[] = {
        {QStringLiteral("children.json"), read_children, save_children, {"id", "name", "gender"}, add_and_remove_child},
        {QStringLiteral("records_") + CHILD_ID + QStringLiteral(".json"), read_records, save_records, {"id"},
         add_and_remove_record},
    };
    for (const FileKind& kind : kinds)
        exercise(kind, data, size);
    exercise_care(data, size);
    compare_fields_read(data, size);
    return 0;
}
