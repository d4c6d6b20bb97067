#include "import/data_snapshot.h"

#include "store/care_manager.h"

#include <QDir>

namespace {

const QString REGISTRY = QStringLiteral("children.json");

} // namespace

DataSnapshot DataSnapshot::read(const QString& data_dir)
{
    DataSnapshot snapshot;
    snapshot.data_dir_ = data_dir;
    snapshot.files_ = DataFiles::read_all(data_dir);
    return snapshot;
}

const DataFile* DataSnapshot::file(const QString& name) const
{
    for (const DataFile& entry : files_) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

std::vector<Child> DataSnapshot::children() const
{
    const DataFile* registry = file(REGISTRY);
    return registry ? ChildManager::parse_children(registry->bytes, QDir(data_dir_).filePath(REGISTRY)) : std::vector<Child>();
}

std::vector<Record> DataSnapshot::records_of(const QString& child_id) const
{
    const QString name = RecordManager::records_file_name(child_id);
    const DataFile* records = file(name);
    return records ? RecordManager::parse_records(records->bytes, QDir(data_dir_).filePath(name)) : std::vector<Record>();
}

ChildCare DataSnapshot::care_of(const QString& child_id) const
{
    const QString name = CareManager::care_file_name(child_id);
    const DataFile* care = file(name);
    return care ? CareManager::parse_care(care->bytes, QDir(data_dir_).filePath(name)) : ChildCare();
}

bool DataSnapshot::has_file_like(const QString& name) const
{
    for (const DataFile& entry : files_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
