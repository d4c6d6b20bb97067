#include "backup/data_files.h"

#include "store/record_manager.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString REGISTRY = QStringLiteral("children.json");
const QString RECORDS_PREFIX = QStringLiteral("records_");
const QString RECORDS_SUFFIX = QStringLiteral(".json");

} // namespace

bool DataFiles::is_data_file_name(const QString& name)
{
    if (name == REGISTRY)
        return true;
    if (!name.startsWith(RECORDS_PREFIX) || !name.endsWith(RECORDS_SUFFIX))
        return false;
    const QString child_id = name.mid(RECORDS_PREFIX.size(), name.size() - RECORDS_PREFIX.size() - RECORDS_SUFFIX.size());
    return RecordManager::is_safe_child_id(child_id);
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
