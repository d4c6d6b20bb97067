#include "backup/backup_check.h"

#include "backup/backup_manifest.h"
#include "store/child_manager.h"
#include "store/record_manager.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void check_parses(const DataFile& file, const QString& path)
{
    if (file.name == QLatin1String("children.json"))
        ChildManager::parse_children(file.bytes, path);
    else
        RecordManager::parse_records(file.bytes, path);
}

} // namespace

std::vector<DataFile> BackupCheck::read(const QString& folder)
{
    const QDir dir(folder);
    const QString manifest_path = dir.filePath(BackupManifest::FILE_NAME);
    if (!QFileInfo(manifest_path).exists())
        throw StoreError(QStringLiteral("文件夹 “%1” 不是 Kelvaro 的备份：其中没有清单文件 %2")
                             .arg(shown(folder), BackupManifest::FILE_NAME));
    const auto entries = BackupManifest::parse(WholeFile::read(manifest_path), manifest_path);
    std::vector<DataFile> files;
    for (const BackupManifest::Entry& entry : entries) {
        const QString path = dir.filePath(entry.name);
        DataFile file{entry.name, WholeFile::read(path)};
        if (!BackupManifest::matches(entry, file.bytes))
            throw StoreError(QStringLiteral("备份文件 “%1” 与清单不符（大小或 SHA-256 校验值不同），备份可能已损坏或被改动")
                                 .arg(shown(path)));
        check_parses(file, path);
        files.push_back(std::move(file));
    }
    return files;
}
