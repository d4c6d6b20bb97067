#include "store/child_manager.h"

#include "store/care_manager.h"
#include "store/child_id_rules.h"
#include "store/data_dir.h"
#include "store/data_file_entry.h"
#include "store/json_file.h"
#include "store/json_layout.h"
#include "store/new_id.h"
#include "store/record_manager.h"
#include "store/shown_path.h"
#include "store/stored_object_json.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

const char* const REQUIRED_KEYS[] = {"id", "name", "gender"};

QString check_child(const Json& child)
{
    for (const char* key : REQUIRED_KEYS) {
        const auto found = child.find(key);
        if (found == child.end() || !found->is_string())
            return QStringLiteral("缺少文本字段 “%1”").arg(QLatin1String(key));
    }
    return QString();
}

Json read_registry()
{
    return JsonFile::read_array(ChildManager::registry_path(), check_child);
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

Json make_child(const QString& id, const QString& name, const QString& gender, const QString& birthday,
                const QString& note)
{
    Json child = Json::object();
    child["id"] = utf8(id);
    child["name"] = utf8(name);
    child["gender"] = utf8(gender);
    child["birthday"] = utf8(birthday);
    child["note"] = utf8(note);
    return child;
}

bool has_child_id(const Json& registry, const std::string& id)
{
    for (const Json& child : registry) {
        if (child["id"].get_ref<const std::string&>() == id)
            return true;
    }
    return false;
}

// A file of a child just taken off the registry could not be removed: the
// child goes back, so that the delete can be tried again. `removed` names the
// child's files that were removed before it.
[[noreturn]] void put_child_back(const Json& written, const Json& as_read, const QString& path, const QString& reason,
                                 const QStringList& removed)
{
    const QString file = shown_path(path);
    QString failure;
    try {
        if (!WholeFile::replace_if_unchanged(ChildManager::registry_path(), JsonLayout::to_text(written),
                                             JsonLayout::to_text(as_read)))
            failure = QStringLiteral("名单在别处被改动了");
    } catch (const StoreError& error) {
        failure = error.description();
    }
    // A records or care file no child owns is never taken for a new child's:
    // new ids avoid every existing one.
    if (!failure.isEmpty())
        throw StoreError(QStringLiteral("孩子已从名单中删除，但其文件 “%1” 没能删除（%2），也没能把孩子放回名单（%3）")
                             .arg(file, reason, failure));
    if (removed.isEmpty())
        throw StoreError(QStringLiteral("无法删除文件 “%1”：%2。孩子和记录都没有改动，可以稍后再试。").arg(file, reason));
    QStringList shown;
    for (const QString& gone : removed)
        shown << QStringLiteral("“%1”").arg(shown_path(gone));
    throw StoreError(QStringLiteral("无法删除文件 “%1”：%2。%3 已经删除；孩子仍在名单中，可以稍后再删一次。")
                         .arg(file, reason, shown.join(QStringLiteral("、"))));
}

} // namespace

QString ChildManager::registry_path()
{
    return QDir(DATA_DIR).filePath(QStringLiteral("children.json"));
}

std::vector<Child> ChildManager::get_children()
{
    return stored_objects_of<Child>(read_registry());
}

std::vector<Child> ChildManager::parse_children(const QByteArray& content, const QString& path)
{
    return stored_objects_of<Child>(JsonFile::parse_array(content, path, check_child));
}

QByteArray ChildManager::file_bytes(const std::vector<Child>& children)
{
    return JsonLayout::to_text(array_of(children));
}

Child ChildManager::make(const QString& id, const QString& name, const QString& gender, const QString& birthday,
                         const QString& note)
{
    return stored_object_of<Child>(make_child(id, name, gender, birthday, note));
}

void ChildManager::save_children(const std::vector<Child>& children)
{
    JsonFile::write_array(registry_path(), array_of(children));
}

Child ChildManager::add_child(const QString& name, const QString& gender, const QString& birthday,
                              const QString& note)
{
    Json child;
    JsonFile::update_array(
        registry_path(), check_child,
        [&](Json& registry) {
            // A new child must not take over an id in use, nor a stray
            // records or care file.
            const QString id = new_id([&registry](const QString& candidate) {
                return has_child_id(registry, utf8(candidate)) || file_taken(RecordManager::records_path(candidate))
                    || file_taken(CareManager::care_path(candidate));
            });
            child = make_child(id, name, gender, birthday, note);
            registry.push_back(child);
        },
        JsonFile::WhenChangedElsewhere::change_again);
    return stored_object_of<Child>(std::move(child));
}

void ChildManager::update_child(const QString& child_id, const QString& name, const QString& gender,
                                const QString& birthday, const QString& note)
{
    const std::string id = utf8(child_id);
    JsonFile::update_array(
        registry_path(), check_child,
        [&](Json& registry) {
            for (Json& child : registry) {
                if (child["id"].get_ref<const std::string&>() == id) {
                    child = make_child(child_id, name, gender, birthday, note);
                    break;
                }
            }
        },
        JsonFile::WhenChangedElsewhere::refuse);
}

void ChildManager::delete_child(const QString& child_id)
{
    // An id that cannot name a file never had one written by us. The records
    // file goes first, then the care file, each in the same way.
    QStringList files;
    if (RecordManager::is_safe_child_id(child_id))
        files << RecordManager::records_path(child_id) << CareManager::care_path(child_id);
    QStringList present;
    QString in_the_way;
    for (const QString& file : files) {
        const auto kind = DataFileEntry::look(file);
        if (kind == DataFileEntry::Kind::other && in_the_way.isEmpty())
            in_the_way = file;
        else if (kind != DataFileEntry::Kind::missing)
            present << file;
    }
    Json as_read;
    const std::string id = utf8(child_id);
    const Json written = JsonFile::update_array(
        registry_path(), check_child,
        [&](Json& registry) {
            if (!in_the_way.isEmpty())
                throw StoreError(QStringLiteral("无法删除文件 “%1”：它不是普通文件。孩子和记录都没有改动。")
                                     .arg(shown_path(in_the_way)));
            as_read = registry;
            for (auto it = registry.begin(); it != registry.end(); ++it) {
                if ((*it)["id"].get_ref<const std::string&>() == id) {
                    registry.erase(it);
                    break;
                }
            }
        },
        JsonFile::WhenChangedElsewhere::refuse);
    QStringList removed;
    for (const QString& path : present) {
        // A link in its place goes too, never what it points to.
        QFile file(path);
        if (!file.remove())
            put_child_back(written, as_read, path, file.errorString(), removed);
        removed << path;
    }
}
