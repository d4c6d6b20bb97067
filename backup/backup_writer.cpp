#include "backup/backup_writer.h"

#include "backup/backup_manifest.h"
#include "store/clock.h"
#include "store/date_formats.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The first of name, name-2, name-3, ... that does not exist in `parent`.
QString free_name(const QDir& parent, const QString& name)
{
    QString candidate = name;
    for (int n = 2; QFileInfo::exists(parent.filePath(candidate)) || QFileInfo(parent.filePath(candidate)).isSymLink(); ++n)
        candidate = name + QStringLiteral("-%1").arg(n);
    return candidate;
}

void write_folder(const QString& folder, const std::vector<DataFile>& files, const QString& created)
{
    std::vector<BackupManifest::Entry> entries;
    for (const DataFile& file : files) {
        WholeFile::write(QDir(folder).filePath(file.name), file.bytes);
        entries.push_back(BackupManifest::entry_for(file));
    }
    WholeFile::write(QDir(folder).filePath(BackupManifest::FILE_NAME), BackupManifest::to_bytes(entries, created));
}

// Reads everything back from the disk, as a restore would.
void verify_folder(const QString& folder, const std::vector<DataFile>& files)
{
    const QString manifest_path = QDir(folder).filePath(BackupManifest::FILE_NAME);
    const auto entries = BackupManifest::parse(WholeFile::read(manifest_path), manifest_path);
    if (entries.size() != files.size())
        throw StoreError(QStringLiteral("备份 “%1” 写入后核对失败：清单与数据文件数目不符").arg(shown_path(folder)));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString path = QDir(folder).filePath(files[i].name);
        if (entries[i].name != files[i].name || !BackupManifest::matches(entries[i], WholeFile::read(path))
            || !BackupManifest::matches(entries[i], files[i].bytes))
            throw StoreError(QStringLiteral("备份文件 “%1” 写入后核对失败：读回的内容与原文件不同").arg(shown_path(path)));
    }
}

} // namespace

QString BackupWriter::folder_name(const QDateTime& moment, const QString& suffix)
{
    return QStringLiteral("Kelvaro备份-") + QLocale::c().toString(moment, NAME_STAMP_FORMAT) + suffix;
}

QString BackupWriter::write(const QString& data_dir, const QString& parent, const QString& suffix)
{
    return write(DataFiles::read_all(data_dir), parent, suffix);
}

QString BackupWriter::write(const std::vector<DataFile>& files, const QString& parent, const QString& suffix)
{
    const QDateTime moment = Clock::now();
    const QDir parent_dir(parent);
    if (!parent_dir.exists())
        throw StoreError(QStringLiteral("无法备份到文件夹 “%1”：文件夹不存在").arg(shown_path(parent)));
    const QString final_name = free_name(parent_dir, folder_name(moment, suffix));
    const QString unfinished_name = free_name(parent_dir, final_name + QStringLiteral("-未完成"));
    const QString unfinished = parent_dir.filePath(unfinished_name);
    if (!parent_dir.mkdir(unfinished_name))
        throw StoreError(QStringLiteral("无法在文件夹 “%1” 中创建备份：文件夹不可写入（可能是只读的，或没有权限）")
                             .arg(shown_path(parent)));
    try {
        write_folder(unfinished, files, QLocale::c().toString(moment, DATE_TIME_FORMAT));
        verify_folder(unfinished, files);
    } catch (const StoreError&) {
        QDir(unfinished).removeRecursively();
        throw;
    }
    if (!QDir(parent).rename(unfinished_name, final_name)) {
        QDir(unfinished).removeRecursively();
        throw StoreError(QStringLiteral("无法把备份文件夹 “%1” 改名为 “%2”")
                             .arg(shown_path(unfinished), final_name));
    }
    return parent_dir.filePath(final_name);
}
