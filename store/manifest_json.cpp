#include "store/manifest_json.h"

#include "store/json.h"

#include <cstdint>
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

// The file at `element`, or an empty name when it is not a proper one.
ManifestJson::File file_at(const Json& element)
{
    ManifestJson::File file;
    if (!element.is_object())
        return file;
    const auto name = element.find("name");
    const auto size = element.find("size");
    const auto sha256 = element.find("sha256");
    if (name == element.end() || !name->is_string() || size == element.end() || !size->is_number_unsigned()
        || sha256 == element.end() || !sha256->is_string() || !is_hex_digest(sha256->get<std::string>()))
        return file;
    file.size = static_cast<qint64>(size->get<std::uint64_t>());
    file.sha256 = QByteArray::fromStdString(sha256->get<std::string>());
    file.name = QString::fromStdString(name->get<std::string>());
    return file;
}

} // namespace

QByteArray ManifestJson::to_bytes(const std::vector<File>& files, const QString& created)
{
    Json listed = Json::array();
    for (const File& file : files)
        listed.push_back({{"name", file.name.toStdString()},
                          {"size", static_cast<std::uint64_t>(file.size)},
                          {"sha256", file.sha256.toStdString()}});
    const Json manifest = {{"program", "Kelvaro"}, {"created", created.toStdString()}, {"files", listed}};
    return QByteArray::fromStdString(manifest.dump(2)) + '\n';
}

std::vector<ManifestJson::File> ManifestJson::parse(const QByteArray& bytes,
                                                    const std::function<StoreError(const QString& why)>& broken)
{
    const Json manifest = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        throw broken(QStringLiteral("不是有效的 JSON 对象"));
    const auto listed = manifest.find("files");
    if (listed == manifest.end() || !listed->is_array())
        throw broken(QStringLiteral("缺少文件列表 “files”"));
    std::vector<File> files;
    files.reserve(listed->size());
    for (const Json& element : *listed)
        files.push_back(file_at(element));
    return files;
}
