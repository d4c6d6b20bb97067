#include "backup/backup_manifest.h"

#include "store/manifest_json.h"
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
    return ManifestJson::to_bytes(entries, created);
}

std::vector<BackupManifest::Entry> BackupManifest::parse(const QByteArray& bytes, const QString& path)
{
    const auto broken = [&path](const QString& why) {
        return StoreError(QStringLiteral("备份的清单 “%1” 已损坏：%2").arg(shown_path(path), why));
    };
    std::vector<Entry> entries = ManifestJson::parse(bytes, broken);
    QSet<QString> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.name.isEmpty())
            throw broken(QStringLiteral("第 %1 项缺少名称、大小或 SHA-256 校验值").arg(i + 1));
        if (!DataFiles::is_data_file_name(entry.name))
            throw broken(QStringLiteral("第 %1 项 “%2” 不是数据文件的名称").arg(QString::number(i + 1), entry.name));
        if (seen.contains(entry.name))
            throw broken(QStringLiteral("文件 “%1” 出现了不止一次").arg(entry.name));
        seen.insert(entry.name);
    }
    return entries;
}
