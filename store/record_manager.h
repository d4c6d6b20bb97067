#pragma once

#include "store/record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <vector>

// One child's examination records, records_<child id>.json in the data
// directory, newest entry first.
class RecordManager {
public:
    // The records file of a child. Refuses an id that would name anything but
    // a plain file directly in the data directory.
    static QString records_path(const QString& child_id);
    static bool is_safe_child_id(const QString& child_id);

    static std::vector<Record> get_records(const QString& child_id);
    // The records as get_records reads them, each with only the members
    // named `keys` and its id: read afresh and checked alike, but with
    // nothing built for the rest.
    static std::vector<Record> get_record_fields(const QString& child_id, const std::vector<std::string>& keys);
    static void save_records(const QString& child_id, const std::vector<Record>& records);
    static Record add_record(const QString& child_id, Record record);
    static void update_record(const QString& child_id, const QString& record_id, Record record);
    static void delete_record(const QString& child_id, const QString& record_id);

    // A records file's content read elsewhere (a backup), checked as
    // get_records checks the file; `path` only names it in errors.
    static std::vector<Record> parse_records(const QByteArray& content, const QString& path);
    // What save_records would write, for a data set put together elsewhere.
    static QByteArray file_bytes(const std::vector<Record>& records);
    // The file name of a child's records, without the folder.
    static QString records_file_name(const QString& child_id);

    // The same for the record a user chose in the list of get_records():
    // `as_read` is that record, `position` its place in the list. While its
    // id is unique in the file this is the operation by id; records sharing
    // an id are told apart by their place and content, and when the chosen
    // one is no longer there a StoreError says so and nothing is written.
    static void update_record(const QString& child_id, const Record& as_read, std::size_t position, Record record);
    static void delete_record(const QString& child_id, const Record& as_read, std::size_t position);
};
