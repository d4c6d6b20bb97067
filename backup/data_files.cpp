#include "backup/data_files.h"

#include "store/data_file_names.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString REGISTRY = QStringLiteral("children.json");

} // namespace

bool DataFiles::is_data_file_name(const QString& name)
{
    return ::is_data_file_name(name);
}

QStringList DataFiles::names(const QString& folder)
{
    const QDir dir(folder);
    QStringList records;
    bool has_registry = false;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!is_data_file_name(name))
            continue;
        if (entry.isSymLink() || !entry.isFile())
            throw StoreError(QStringLiteral("无法读取文件 “%1”：它不是普通文件")
                                 .arg(shown_path(entry.filePath())));
        if (name == REGISTRY)
            has_registry = true;
        else
            records.append(name);
    }
    if (has_registry)
        records.prepend(REGISTRY);
    return records;
}

std::vector<DataFile> DataFiles::read_all(const QString& folder)
{
    std::vector<DataFile> files;
    for (const QString& name : names(folder))
        files.push_back({name, WholeFile::read(QDir(folder).filePath(name))});
    return files;
}
