#include "backup/backup_manifest.h"

#include "store/json.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>

const QString BackupManifest::FILE_NAME = QStringLiteral("manifest.json");

namespace {

QByteArray sha256_of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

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

// The entry at `element`, or an empty name when it is not a proper one.
BackupManifest::Entry entry_at(const Json& element)
{
    BackupManifest::Entry entry;
    if (!element.is_object())
        return entry;
    const auto name = element.find("name");
    const auto size = element.find("size");
    const auto sha256 = element.find("sha256");
    if (name == element.end() || !name->is_string() || size == element.end() || !size->is_number_unsigned()
        || sha256 == element.end() || !sha256->is_string() || !is_hex_digest(sha256->get<std::string>()))
        return entry;
    entry.size = static_cast<qint64>(size->get<std::uint64_t>());
    entry.sha256 = QByteArray::fromStdString(sha256->get<std::string>());
    entry.name = QString::fromStdString(name->get<std::string>());
    return entry;
}

} // namespace

BackupManifest::Entry BackupManifest::entry_for(const DataFile& file)
{
    return {file.name, file.bytes.size(), sha256_of(file.bytes)};
}

bool BackupManifest::matches(const Entry& entry, const QByteArray& bytes)
{
    return entry.size == bytes.size() && entry.sha256 == sha256_of(bytes);
}

QByteArray BackupManifest::to_bytes(const std::vector<Entry>& entries, const QString& created)
{
    Json files = Json::array();
    for (const Entry& entry : entries)
        files.push_back({{"name", entry.name.toStdString()},
                         {"size", static_cast<std::uint64_t>(entry.size)},
                         {"sha256", entry.sha256.toStdString()}});
    const Json manifest = {{"program", "Kelvaro"}, {"created", created.toStdString()}, {"files", files}};
    return QByteArray::fromStdString(manifest.dump(2)) + '\n';
}

std::vector<BackupManifest::Entry> BackupManifest::parse(const QByteArray& bytes, const QString& path)
{
    const auto broken = [&path](const QString& why) {
        return StoreError(QStringLiteral("备份的清单 “%1” 已损坏：%2").arg(shown_path(path), why));
    };
    const Json manifest = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        throw broken(QStringLiteral("不是有效的 JSON 对象"));
    const auto files = manifest.find("files");
    if (files == manifest.end() || !files->is_array())
        throw broken(QStringLiteral("缺少文件列表 “files”"));
    std::vector<Entry> entries;
    QSet<QString> seen;
    for (std::size_t i = 0; i < files->size(); ++i) {
        Entry entry = entry_at((*files)[i]);
        if (entry.name.isEmpty())
            throw broken(QStringLiteral("第 %1 项缺少名称、大小或 SHA-256 校验值").arg(i + 1));
        if (!DataFiles::is_data_file_name(entry.name))
            throw broken(QStringLiteral("第 %1 项 “%2” 不是数据文件的名称").arg(QString::number(i + 1), entry.name));
        if (seen.contains(entry.name))
            throw broken(QStringLiteral("文件 “%1” 出现了不止一次").arg(entry.name));
        seen.insert(entry.name);
        entries.push_back(std::move(entry));
    }
    return entries;
}
