#include "backup/restore.h"

#include "backup/backup_writer.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

const QString Restore::PRE_RESTORE_SUFFIX = QStringLiteral("-恢复前");

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::optional<QByteArray> bytes_named(const std::vector<DataFile>& files, const QString& name)
{
    for (const DataFile& file : files) {
        if (file.name == name)
            return file.bytes;
    }
    return std::nullopt;
}

// One data file as it was before the restore touched it.
struct Change {
    QString name;
    std::optional<QByteArray> before;
};

void remove_file(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        throw StoreError(QStringLiteral("无法删除文件 “%1”：%2").arg(shown(path), file.errorString()));
}

// Puts `change` back; false when that fails too.
bool undo(const Change& change, const QDir& data)
{
    const QString path = data.filePath(change.name);
    try {
        if (change.before)
            WholeFile::write(path, *change.before);
        else if (QFileInfo::exists(path))
            remove_file(path);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

// The registry goes last, so that it never names a child whose records
// are not in place yet.
std::vector<DataFile> in_writing_order(std::vector<DataFile> files)
{
    std::stable_partition(files.begin(), files.end(),
                          [](const DataFile& file) { return file.name != QLatin1String("children.json"); });
    return files;
}

void replace_all(const std::vector<DataFile>& backup, const std::vector<DataFile>& current, const QDir& data,
                 std::vector<Change>& done)
{
    for (const DataFile& file : in_writing_order(backup)) {
        const std::optional<QByteArray> before = bytes_named(current, file.name);
        if (before == file.bytes)
            continue;
        // A write that fails leaves the file as it was, so only those that
        // succeeded need putting back.
        WholeFile::write(data.filePath(file.name), file.bytes);
        done.push_back({file.name, before});
    }
    for (const DataFile& file : current) {
        if (bytes_named(backup, file.name))
            continue;
        remove_file(data.filePath(file.name));
        done.push_back({file.name, file.bytes});
    }
}

} // namespace

QString Restore::pre_restore_parent(const QString& data_dir)
{
    return QFileInfo(QDir(data_dir).absolutePath()).absolutePath();
}

QString Restore::run(const std::vector<DataFile>& backup, const QString& data_dir)
{
    const QDir data(data_dir);
    std::vector<DataFile> current;
    QString saved;
    try {
        current = DataFiles::read_all(data_dir);
        saved = BackupWriter::write(current, pre_restore_parent(data_dir), PRE_RESTORE_SUFFIX);
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("没有恢复任何数据：恢复之前无法先备份现在的数据。\n") + error.description());
    }

    std::vector<Change> done;
    try {
        replace_all(backup, current, data, done);
    } catch (const StoreError& error) {
        bool all_back = true;
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            all_back = undo(*it, data) && all_back;
        const QString outcome = all_back
            ? QStringLiteral("现在的数据已经原样放回。")
            : QStringLiteral("有些文件没能放回原样。");
        throw StoreError(QStringLiteral("恢复没有完成：%1\n%2\n恢复前的全部数据都保存在备份 “%3” 中，可以用“恢复备份…”找回。")
                             .arg(error.description(), outcome, shown(saved)));
    }
    return saved;
}
