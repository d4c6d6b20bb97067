#include "store/record_manager.h"

#include "store/child_id_rules.h"
#include "store/data_dir.h"
#include "store/field_text.h"
#include "store/json_file.h"
#include "store/json_layout.h"
#include "store/new_id.h"
#include "store/shown_path.h"
#include "store/stored_object_json.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

QString check_record(const Json& record)
{
    const auto found = record.find("id");
    if (found == record.end() || !found->is_string())
        return QStringLiteral("缺少文本字段 “id”");
    return QString();
}

Json read_records(const QString& child_id)
{
    return JsonFile::read_array(RecordManager::records_path(child_id), check_record);
}

bool has_record_id(const Json& records, const std::string& id)
{
    return std::any_of(records.begin(), records.end(), [&id](const Json& record) {
        return record["id"].get_ref<const std::string&>() == id;
    });
}

// Sets the id as the record's last key, wherever the caller had put one.
void stamp_id(Json& record, const QString& id)
{
    if (!record.is_object())
        record = Json::object();
    record.erase("id");
    record["id"] = id.toStdString();
}

std::optional<std::size_t> first_with_id(const Json& records, const std::string& id)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]["id"].get_ref<const std::string&>() == id)
            return i;
    }
    return std::nullopt;
}

QString field_id(const Json& record)
{
    const auto found = record.find("id");
    return found != record.end() && found->is_string() ? stored_text(found->get_ref<const std::string&>()) : QString();
}

// The stored record a user chose from the list as read. With its id unique
// in the file, the first record with that id, as always. When other records
// share the id, the id alone cannot tell them apart: then the record at the
// chosen place if it is still the one read, else the first one equal to it.
std::optional<std::size_t> chosen_record(const Json& records, const Json& as_read, std::size_t position,
                                         const QString& child_id)
{
    const auto found = as_read.find("id");
    if (found == as_read.end() || !found->is_string())
        return std::nullopt;
    const std::string& id = found->get_ref<const std::string&>();
    const auto first = first_with_id(records, id);
    const auto sharing = std::count_if(records.begin(), records.end(), [&id](const Json& record) {
        return record["id"].get_ref<const std::string&>() == id;
    });
    if (sharing < 2)
        return first;
    if (position < records.size() && records[position] == as_read)
        return position;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i] == as_read)
            return i;
    }
    throw StoreError(QStringLiteral("文件 “%1” 中有多条编号为 “%2” 的记录，而所选的那条已经不在了或被改动过："
                                    "为免改错另一条，这次没有保存。请重新打开历史记录再试")
                         .arg(shown_path(RecordManager::records_path(child_id)),
                              stored_text(id)));
}

} // namespace

bool RecordManager::is_safe_child_id(const QString& child_id)
{
    return child_id_can_name_a_file(child_id);
}

QString RecordManager::records_path(const QString& child_id)
{
    if (!is_safe_child_id(child_id))
        throw StoreError(QStringLiteral("孩子编号 “%1” 不能用作文件名，无法确定其记录文件（%2）")
                             .arg(child_id, shown_path(DATA_DIR)));
    return QDir(DATA_DIR).filePath(QStringLiteral("records_") + child_id + QStringLiteral(".json"));
}

QString RecordManager::records_file_name(const QString& child_id)
{
    return QFileInfo(records_path(child_id)).fileName();
}

QByteArray RecordManager::file_bytes(const std::vector<Record>& records)
{
    return JsonLayout::to_text(array_of(records));
}

std::vector<Record> RecordManager::get_records(const QString& child_id)
{
    return stored_objects_of<Record>(read_records(child_id));
}

std::vector<Record> RecordManager::get_record_fields(const QString& child_id, const std::vector<std::string>& keys)
{
    std::vector<std::string> kept = keys;
    kept.emplace_back("id"); // every record's id is checked, as in any read
    const MemberFilter members(std::move(kept));
    return stored_objects_of<Record>(JsonFile::read_array(records_path(child_id), check_record, members));
}

std::vector<Record> RecordManager::parse_records(const QByteArray& content, const QString& path)
{
    return stored_objects_of<Record>(JsonFile::parse_array(content, path, check_record));
}

void RecordManager::save_records(const QString& child_id, const std::vector<Record>& records)
{
    JsonFile::write_array(records_path(child_id), array_of(records));
}

Record RecordManager::add_record(const QString& child_id, Record record)
{
    JsonFile::update_array(
        records_path(child_id), check_record,
        [&record](Json& records) {
            stamp_id(json_of(record), new_id([&records](const QString& candidate) {
                return has_record_id(records, candidate.toStdString());
            }));
            records.insert(records.begin(), json_of(record));
        },
        JsonFile::WhenChangedElsewhere::change_again);
    return record;
}

void RecordManager::update_record(const QString& child_id, const QString& record_id, Record record)
{
    JsonFile::update_array(
        records_path(child_id), check_record,
        [&](Json& records) {
            if (const auto index = first_with_id(records, record_id.toStdString())) {
                Json replacement = json_of(record);
                stamp_id(replacement, record_id);
                records[*index] = std::move(replacement);
            }
        },
        JsonFile::WhenChangedElsewhere::refuse);
}

void RecordManager::update_record(const QString& child_id, const Record& as_read, std::size_t position, Record record)
{
    JsonFile::update_array(
        records_path(child_id), check_record,
        [&](Json& records) {
            if (const auto index = chosen_record(records, json_of(as_read), position, child_id)) {
                Json replacement = json_of(record);
                stamp_id(replacement, field_id(json_of(as_read)));
                records[*index] = std::move(replacement);
            }
        },
        JsonFile::WhenChangedElsewhere::refuse);
}

void RecordManager::delete_record(const QString& child_id, const QString& record_id)
{
    JsonFile::update_array(
        records_path(child_id), check_record,
        [&](Json& records) {
            if (const auto index = first_with_id(records, record_id.toStdString()))
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(*index));
        },
        JsonFile::WhenChangedElsewhere::refuse);
}

void RecordManager::delete_record(const QString& child_id, const Record& as_read, std::size_t position)
{
    JsonFile::update_array(
        records_path(child_id), check_record,
        [&](Json& records) {
            if (const auto index = chosen_record(records, json_of(as_read), position, child_id))
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(*index));
        },
        JsonFile::WhenChangedElsewhere::refuse);
}
