#include "store/record_manager.h"

#include "store/child_id_rules.h"
#include "store/data_dir.h"
#include "store/json_file.h"
#include "store/new_id.h"
#include "store/store_error.h"

#include <QDir>

#include <algorithm>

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
void stamp_id(Record& record, const QString& id)
{
    if (!record.is_object())
        record = Json::object();
    record.erase("id");
    record["id"] = id.toStdString();
}

} // namespace

const QStringList& RecordManager::field_keys()
{
    static const QStringList keys = {
        QStringLiteral("date"),          QStringLiteral("time"),          QStringLiteral("location"),
        QStringLiteral("doctor"),        QStringLiteral("correction_method"),
        QStringLiteral("naked_right"),   QStringLiteral("naked_left"),    QStringLiteral("corrected_right"),
        QStringLiteral("corrected_left"), QStringLiteral("sphere_right"), QStringLiteral("sphere_left"),
        QStringLiteral("cylinder_right"), QStringLiteral("cylinder_left"), QStringLiteral("axis_right"),
        QStringLiteral("axis_left"),     QStringLiteral("iop_right"),     QStringLiteral("iop_left"),
        QStringLiteral("pd"),            QStringLiteral("axl_right"),     QStringLiteral("axl_left"),
        QStringLiteral("k1_right"),      QStringLiteral("k1_left"),       QStringLiteral("k2_right"),
        QStringLiteral("k2_left"),       QStringLiteral("delta_k_right"), QStringLiteral("delta_k_left"),
        QStringLiteral("wtw_right"),     QStringLiteral("wtw_left"),      QStringLiteral("pd_bio_right"),
        QStringLiteral("pd_bio_left"),   QStringLiteral("cct_right"),     QStringLiteral("cct_left"),
        QStringLiteral("rt_right"),      QStringLiteral("rt_left"),       QStringLiteral("notes"),
    };
    return keys;
}

bool RecordManager::is_safe_child_id(const QString& child_id)
{
    return child_id_can_name_a_file(child_id);
}

QString RecordManager::records_path(const QString& child_id)
{
    if (!is_safe_child_id(child_id))
        throw StoreError(QStringLiteral("孩子编号 “%1” 不能用作文件名，无法确定其记录文件（%2）")
                             .arg(child_id, QDir::toNativeSeparators(DATA_DIR)));
    return QDir(DATA_DIR).filePath(QStringLiteral("records_") + child_id + QStringLiteral(".json"));
}

std::vector<Record> RecordManager::get_records(const QString& child_id)
{
    // Handed over, not copied: a copy of every record cost a third of the read.
    return std::move(read_records(child_id).get_ref<Json::array_t&>());
}

std::vector<Record> RecordManager::parse_records(const QByteArray& content, const QString& path)
{
    return std::move(JsonFile::parse_array(content, path, check_record).get_ref<Json::array_t&>());
}

void RecordManager::save_records(const QString& child_id, const std::vector<Record>& records)
{
    Json list = Json::array();
    for (const Record& record : records)
        list.push_back(record);
    JsonFile::write_array(records_path(child_id), list);
}

Record RecordManager::add_record(const QString& child_id, Record record)
{
    Json records = read_records(child_id);
    stamp_id(record, new_id([&records](const QString& candidate) {
        return has_record_id(records, candidate.toStdString());
    }));
    records.insert(records.begin(), record);
    JsonFile::write_array(records_path(child_id), records);
    return record;
}

void RecordManager::update_record(const QString& child_id, const QString& record_id, Record record)
{
    Json records = read_records(child_id);
    const std::string id = record_id.toStdString();
    for (Json& stored : records) {
        if (stored["id"].get_ref<const std::string&>() == id) {
            stamp_id(record, record_id);
            stored = std::move(record);
            break;
        }
    }
    JsonFile::write_array(records_path(child_id), records);
}

void RecordManager::delete_record(const QString& child_id, const QString& record_id)
{
    Json records = read_records(child_id);
    const std::string id = record_id.toStdString();
    for (auto it = records.begin(); it != records.end(); ++it) {
        if ((*it)["id"].get_ref<const std::string&>() == id) {
            records.erase(it);
            break;
        }
    }
    JsonFile::write_array(records_path(child_id), records);
}
