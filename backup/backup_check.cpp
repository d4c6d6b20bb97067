#include "backup/backup_check.h"

#include "backup/backup_manifest.h"
#include "backup/data_damage.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The files in `folder` named like data files (children.json,
// records_*.json and care_*.json, whatever the id) that `entries` leave out.
QStringList unlisted_in(const QDir& folder, const std::vector<BackupManifest::Entry>& entries)
{
    QStringList unlisted;
    const QStringList names = folder.entryList({QStringLiteral("children.json"), QStringLiteral("records_*.json"),
                                                QStringLiteral("care_*.json")},
                                               QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        bool listed = false;
        for (const BackupManifest::Entry& entry : entries)
            listed = listed || entry.name == name;
        if (!listed)
            unlisted.append(name);
    }
    return unlisted;
}

} // namespace

QStringList CheckedBackup::damaged_names() const
{
    QStringList names;
    for (const Damaged& file : damaged)
        names.append(file.name);
    return names;
}

std::vector<DataFile> CheckedBackup::restorable() const
{
    const QStringList left_out = damaged_names();
    std::vector<DataFile> kept;
    for (const DataFile& file : files) {
        if (!left_out.contains(file.name))
            kept.push_back(file);
    }
    return kept;
}

CheckedBackup BackupCheck::read(const QString& folder)
{
    const QDir dir(folder);
    const QString manifest_path = dir.filePath(BackupManifest::FILE_NAME);
    if (!QFileInfo(manifest_path).exists())
        throw StoreError(QStringLiteral("文件夹 “%1” 不是 Kelvaro 的备份：其中没有清单文件 %2")
                             .arg(shown_path(folder), BackupManifest::FILE_NAME));
    const auto entries = BackupManifest::parse(WholeFile::read(manifest_path), manifest_path);
    CheckedBackup backup;
    for (const BackupManifest::Entry& entry : entries) {
        const QString path = dir.filePath(entry.name);
        DataFile file{entry.name, WholeFile::read(path)};
        if (!BackupManifest::matches(entry, file.bytes))
            throw StoreError(QStringLiteral("备份文件 “%1” 与清单不符（大小或 SHA-256 校验值不同），备份可能已损坏或被改动")
                                 .arg(shown_path(path)));
        const QString damage = DataDamage::of(file, path);
        // Without the registry the backup cannot say which records files
        // belong to whom: kept as it is now, it would name children whose
        // records the restore takes away.
        if (!damage.isEmpty() && file.name == QLatin1String("children.json"))
            throw StoreError(QStringLiteral("备份中的孩子名单 children.json 已损坏：%1").arg(damage));
        if (!damage.isEmpty())
            backup.damaged.push_back({file.name, damage});
        backup.files.push_back(std::move(file));
    }
    backup.unlisted = unlisted_in(dir, entries);
    return backup;
}
