#include "store/file_list_json.h"

#include "store/data_file_names.h"

#include <cstdint>
#include <set>
#include <string>

namespace {

bool is_hex_digest(const std::string& text)
{
    if (text.size() != 64)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool is_text(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

} // namespace

Json FileListJson::entry(const FileEntry& file)
{
    return {{"name", file.name.toStdString()},
            {"size", static_cast<std::uint64_t>(file.size)},
            {"sha256", file.sha256.toStdString()}};
}

Json FileListJson::list(const std::vector<FileEntry>& files)
{
    Json listed = Json::array();
    for (const FileEntry& file : files)
        listed.push_back(entry(file));
    return listed;
}

std::vector<FileEntry> FileListJson::entries(const Json& list, const QString& label, const Broken& broken)
{
    if (!list.is_array())
        throw broken(QStringLiteral("%1不是文件列表").arg(label.isEmpty() ? QStringLiteral("文件列表") : label));
    std::vector<FileEntry> files;
    files.reserve(list.size());
    // Ordered: names a hash would file together cannot slow the check down.
    std::set<QString> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& element = list[i];
        const QString place = QStringLiteral("%1第 %2 项").arg(label).arg(i + 1);
        const bool whole = element.is_object() && is_text(element, "name") && is_text(element, "sha256")
            && element.find("size") != element.end() && element["size"].is_number_unsigned()
            && is_hex_digest(element["sha256"].get_ref<const std::string&>());
        if (!whole)
            throw broken(place + QStringLiteral("缺少名称、大小或 SHA-256 校验值"));
        const std::uint64_t size = element["size"].get<std::uint64_t>();
        if (size > std::uint64_t(INT64_MAX))
            throw broken(place + QStringLiteral("的大小不对"));
        FileEntry file;
        file.name = QString::fromStdString(element["name"].get_ref<const std::string&>());
        file.size = static_cast<qint64>(size);
        file.sha256 = QByteArray::fromStdString(element["sha256"].get_ref<const std::string&>());
        if (!is_data_file_name(file.name))
            throw broken(place + QStringLiteral(" “%1” 不是数据文件的名称").arg(file.name));
        if (!seen.insert(file.name).second)
            throw broken(QStringLiteral("%1文件 “%2” 出现了不止一次").arg(label, file.name));
        files.push_back(std::move(file));
    }
    return files;
}
