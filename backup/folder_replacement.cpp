#include "backup/folder_replacement.h"

#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

std::optional<QByteArray> bytes_named(const std::vector<DataFile>& files, const QString& name)
{
    for (const DataFile& file : files) {
        if (file.name == name)
            return file.bytes;
    }
    return std::nullopt;
}

void remove_file(const QString& path)
{
    QFile file(path);
    if (!file.remove())
        throw StoreError(QStringLiteral("无法删除文件 “%1”：%2").arg(shown_path(path), file.errorString()));
}

std::vector<DataFile> in_writing_order(std::vector<DataFile> files)
{
    std::stable_partition(files.begin(), files.end(),
                          [](const DataFile& file) { return file.name != QLatin1String("children.json"); });
    return files;
}

} // namespace

FolderReplacement::FolderReplacement(QString data_dir)
    : data_dir_(std::move(data_dir))
{
}

void FolderReplacement::apply(const std::vector<DataFile>& target, const std::vector<DataFile>& current)
{
    const QDir data(data_dir_);
    for (const DataFile& file : in_writing_order(target)) {
        const std::optional<QByteArray> before = bytes_named(current, file.name);
        if (before == file.bytes)
            continue;
        // A write that fails leaves the file as it was, so only those that
        // succeeded need putting back.
        WholeFile::write(data.filePath(file.name), file.bytes);
        done_.push_back({file.name, before});
    }
    for (const DataFile& file : current) {
        if (bytes_named(target, file.name))
            continue;
        remove_file(data.filePath(file.name));
        done_.push_back({file.name, file.bytes});
    }
}

bool FolderReplacement::undo()
{
    const QDir data(data_dir_);
    bool all_back = true;
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
        const QString path = data.filePath(it->name);
        try {
            if (it->before)
                WholeFile::write(path, *it->before);
            else if (QFileInfo::exists(path))
                remove_file(path);
        } catch (const StoreError&) {
            all_back = false;
        }
    }
    done_.clear();
    return all_back;
}
