#include "store/care_manager.h"

#include "store/child_id_rules.h"
#include "store/data_dir.h"
#include "store/json_file.h"
#include "store/json_layout.h"
#include "store/new_id.h"
#include "store/record_manager.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/stored_object_json.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

const char* const TREATMENTS = "treatments";
const char* const MARKS = "cycloplegic_refraction";

// The members of a new treatment, in the order they are written.
const char* const TREATMENT_KEYS[] = {"kind", "detail", "eyes", "start", "end", "note"};

} // namespace

// The store's side of ChildCare: its JSON both ways.
struct ChildCareAccess {
    static ChildCare from_json(Json root, const QString& path);
    static Json to_json(const ChildCare& care);
};

ChildCare ChildCareAccess::from_json(Json root, const QString& path)
{
    const auto damaged = [&path](const QString& why) {
        return StoreError(QStringLiteral("文件 “%1” 已损坏：%2").arg(shown_path(path), why));
    };
    if (!root.is_object())
        throw damaged(QStringLiteral("内容应为一个对象（JSON 对象）"));
    ChildCare care;
    const auto treatments = root.find(TREATMENTS);
    if (treatments != root.end()) {
        if (!treatments->is_array())
            throw damaged(QStringLiteral("“%1” 应为一个列表（JSON 数组）").arg(QLatin1String(TREATMENTS)));
        for (std::size_t i = 0; i < treatments->size(); ++i) {
            Json& element = (*treatments)[i];
            if (!element.is_object())
                throw damaged(QStringLiteral("治疗第 %1 项不是一个对象").arg(i + 1));
            const auto id = element.find("id");
            if (id == element.end() || !id->is_string())
                throw damaged(QStringLiteral("治疗第 %1 项缺少文本字段 “id”").arg(i + 1));
            care.treatments.emplace_back(stored_object_of(std::move(element)));
        }
        *treatments = Json::array();
    }
    const auto marks = root.find(MARKS);
    if (marks != root.end()) {
        if (!marks->is_object())
            throw damaged(QStringLiteral("“%1” 应为一个对象（JSON 对象）").arg(QLatin1String(MARKS)));
        care.marks_ = stored_object_of(std::move(*marks));
        *marks = Json::object();
    }
    care.file_ = stored_object_of(std::move(root));
    return care;
}

Json ChildCareAccess::to_json(const ChildCare& care)
{
    Json root = json_of(care.file_);
    Json treatments = Json::array();
    for (const Treatment& treatment : care.treatments)
        treatments.push_back(json_of(treatment.stored()));
    root[TREATMENTS] = std::move(treatments);
    root[MARKS] = json_of(care.marks_);
    return root;
}

namespace {

ChildCare read_care(const QString& child_id)
{
    const QString path = CareManager::care_path(child_id);
    std::optional<Json> root = JsonFile::read_value(path);
    return root ? ChildCareAccess::from_json(std::move(*root), path) : ChildCare();
}

// Reads the care file, lets `change` change what it holds (false: there is
// nothing to write) and writes it back only while the file still holds what
// was read: a change another window made meanwhile is never overwritten.
void update_care(const QString& child_id, const std::function<bool(ChildCare& care)>& change,
                 JsonFile::WhenChangedElsewhere when_changed)
{
    const QString path = CareManager::care_path(child_id);
    JsonFile::update_value(
        path,
        [&](std::optional<Json> value) -> std::optional<Json> {
            ChildCare care = value ? ChildCareAccess::from_json(std::move(*value), path) : ChildCare();
            if (!change(care))
                return std::nullopt;
            return ChildCareAccess::to_json(care);
        },
        when_changed);
}

std::optional<std::size_t> position_of(const ChildCare& care, const QString& treatment_id)
{
    for (std::size_t i = 0; i < care.treatments.size(); ++i) {
        if (care.treatments[i].id() == treatment_id)
            return i;
    }
    return std::nullopt;
}

std::size_t existing(const ChildCare& care, const QString& child_id, const QString& treatment_id)
{
    const std::optional<std::size_t> position = position_of(care, treatment_id);
    if (!position)
        throw StoreError(QStringLiteral("文件 “%1” 中已经没有这条治疗记录（编号 “%2”），可能已在别处删除，这次没有保存。")
                             .arg(shown_path(CareManager::care_path(child_id)), treatment_id));
    return *position;
}

// An exam's mark as a change sees it, to tell whether another window changed it.
struct SeenMark {
    bool present = false;
    Cycloplegia mark = Cycloplegia::unrecorded;
    bool operator==(const SeenMark& other) const { return present == other.present && mark == other.mark; }
};

SeenMark seen_mark(const ChildCare& care, const QString& record_id)
{
    return {care.has_mark(record_id), care.mark(record_id)};
}

} // namespace

QString CareManager::care_path(const QString& child_id)
{
    if (!child_id_can_name_a_file(child_id))
        throw StoreError(QStringLiteral("孩子编号 “%1” 不能用作文件名，无法确定其治疗记录文件（%2）")
                             .arg(child_id, shown_path(DATA_DIR)));
    return QDir(DATA_DIR).filePath(care_file_name(child_id));
}

QString CareManager::care_file_name(const QString& child_id)
{
    return QStringLiteral("care_") + child_id + QStringLiteral(".json");
}

ChildCare CareManager::get_care(const QString& child_id)
{
    return read_care(child_id);
}

ChildCare CareManager::parse_care(const QByteArray& content, const QString& path)
{
    std::optional<Json> root = JsonFile::parse_value(content, path);
    return root ? ChildCareAccess::from_json(std::move(*root), path) : ChildCare();
}

void CareManager::save_care(const QString& child_id, const ChildCare& care)
{
    JsonFile::write_value(care_path(child_id), ChildCareAccess::to_json(care));
}

QByteArray CareManager::file_bytes(const ChildCare& care)
{
    return JsonLayout::to_text(ChildCareAccess::to_json(care));
}

Treatment CareManager::add_treatment(const QString& child_id, const Treatment& treatment)
{
    // Added once more to a file changed meanwhile: both are kept.
    Treatment added;
    update_care(
        child_id,
        [&](ChildCare& care) {
            const QString id =
                new_id([&care](const QString& candidate) { return care.treatment(candidate) != nullptr; });
            Json stored = Json::object();
            stored["id"] = id.toStdString();
            const Json& given = json_of(treatment.stored());
            for (const char* key : TREATMENT_KEYS)
                stored[key] = given.contains(key) ? given[key] : Json("");
            added = Treatment(stored_object_of(std::move(stored)));
            care.treatments.push_back(added);
            return true;
        },
        JsonFile::WhenChangedElsewhere::change_again);
    return added;
}

void CareManager::update_treatment(const QString& child_id, const QString& treatment_id, const Treatment& treatment)
{
    update_care(
        child_id,
        [&](ChildCare& care) {
            const std::size_t position = existing(care, child_id, treatment_id);
            StoredObject stored = treatment.stored();
            stored.set("id", treatment_id);
            care.treatments[position] = Treatment(std::move(stored));
            return true;
        },
        JsonFile::WhenChangedElsewhere::refuse);
}

void CareManager::delete_treatment(const QString& child_id, const QString& treatment_id)
{
    update_care(
        child_id,
        [&](ChildCare& care) {
            const std::size_t position = existing(care, child_id, treatment_id);
            care.treatments.erase(care.treatments.begin() + static_cast<std::ptrdiff_t>(position));
            return true;
        },
        JsonFile::WhenChangedElsewhere::refuse);
}

void CareManager::set_mark(const QString& child_id, const QString& record_id, Cycloplegia mark)
{
    // Set once more on a file changed meanwhile, unless that change was to
    // this exam's mark.
    std::optional<SeenMark> first_seen;
    update_care(
        child_id,
        [&](ChildCare& care) {
            const SeenMark now = seen_mark(care, record_id);
            if (first_seen && !(*first_seen == now))
                JsonFile::throw_changed_elsewhere(care_path(child_id));
            first_seen = now;
            if (mark == Cycloplegia::unrecorded && !now.present)
                return false;
            care.set_mark(record_id, mark);
            return true;
        },
        JsonFile::WhenChangedElsewhere::change_again);
}

void CareManager::forget_deleted_exam(const QString& child_id, const QString& record_id)
{
    if (!read_care(child_id).has_mark(record_id))
        return;
    const std::vector<Record> records = RecordManager::get_record_fields(child_id, {});
    const bool still_there = std::any_of(records.begin(), records.end(), [&record_id](const Record& record) {
        return record.id() == record_id;
    });
    if (still_there)
        return;
    // The record is gone, so its mark goes whatever else changed meanwhile.
    update_care(
        child_id,
        [&](ChildCare& care) {
            if (!care.has_mark(record_id))
                return false;
            care.set_mark(record_id, Cycloplegia::unrecorded);
            return true;
        },
        JsonFile::WhenChangedElsewhere::change_again);
}
