#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// One examination record: 35 field texts and an id, kept as read.
using Record = nlohmann::ordered_json;

// One child's examination records, records_<child id>.json in the data
// directory, newest entry first.
class RecordManager {
public:
    // The 35 field keys a record is written with, in their stored order (id follows).
    static const QStringList& field_keys();

    // The records file of a child. Refuses an id that would name anything but
    // a plain file directly in the data directory.
    static QString records_path(const QString& child_id);
    static bool is_safe_child_id(const QString& child_id);

    static std::vector<Record> get_records(const QString& child_id);
    static void save_records(const QString& child_id, const std::vector<Record>& records);
    static Record add_record(const QString& child_id, Record record);
    static void update_record(const QString& child_id, const QString& record_id, Record record);
    static void delete_record(const QString& child_id, const QString& record_id);

    // A records file's content read elsewhere (a backup), checked as
    // get_records checks the file; `path` only names it in errors.
    static std::vector<Record> parse_records(const QByteArray& content, const QString& path);
};
