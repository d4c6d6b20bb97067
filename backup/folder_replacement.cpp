#include "backup/folder_replacement.h"

#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>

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

// Another program changed a file while the restore was under way: the
// restore stops there rather than lose what it wrote.
[[noreturn]] void throw_changed(const QString& path)
{
    throw StoreError(QStringLiteral("文件 “%1” 在恢复的过程中被别处改动了（可能是另一个 Kelvaro 窗口或别的程序）")
                         .arg(shown_path(path)));
}

void replace(const QString& path, const std::optional<QByteArray>& before, const std::optional<QByteArray>& after)
{
    const bool unchanged = after ? WholeFile::replace_if_unchanged(path, before, *after)
                                 : WholeFile::remove_if_unchanged(path, *before);
    if (!unchanged)
        throw_changed(path);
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
        replace(data.filePath(file.name), before, file.bytes);
        done_.push_back({file.name, before, file.bytes});
    }
    for (const DataFile& file : current) {
        if (bytes_named(target, file.name))
            continue;
        replace(data.filePath(file.name), file.bytes, std::nullopt);
        done_.push_back({file.name, file.bytes, std::nullopt});
    }
}

void FolderReplacement::sync() const
{
    WholeFile::sync_folder(data_dir_);
}

bool FolderReplacement::undo()
{
    const QDir data(data_dir_);
    bool all_back = true;
    for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
        const QString path = data.filePath(it->name);
        try {
            replace(path, it->after, it->before);
        } catch (const StoreError&) {
            all_back = false;
        }
    }
    done_.clear();
    sync();
    return all_back;
}
