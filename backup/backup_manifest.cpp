#include "backup/backup_manifest.h"

#include "store/manifest_json.h"
#include "store/shown_path.h"
#include "store/store_error.h"

const QString BackupManifest::FILE_NAME = QStringLiteral("manifest.json");

BackupManifest::Entry BackupManifest::entry_for(const DataFile& file)
{
    return FileEntry::of(file.name, file.bytes);
}

bool BackupManifest::matches(const Entry& entry, const QByteArray& bytes)
{
    return entry.matches(bytes);
}

QByteArray BackupManifest::to_bytes(const std::vector<Entry>& entries, const QString& created)
{
    return ManifestJson::to_bytes(entries, created);
}

std::vector<BackupManifest::Entry> BackupManifest::parse(const QByteArray& bytes, const QString& path)
{
    return ManifestJson::parse(bytes, [&path](const QString& why) {
        return StoreError(QStringLiteral("备份的清单 “%1” 已损坏：%2").arg(shown_path(path), why));
    });
}
