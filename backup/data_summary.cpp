#include "backup/data_summary.h"

#include "store/care_manager.h"
#include "store/child_manager.h"
#include "store/record_manager.h"
#include "store/store_error.h"

#include <QDir>

namespace {

const DataFile* find_file(const std::vector<DataFile>& files, const QString& name)
{
    for (const DataFile& file : files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

} // namespace

std::vector<DataSummary::ChildCount> DataSummary::of(const std::vector<DataFile>& files, const QString& folder)
{
    std::vector<ChildCount> counts;
    const DataFile* registry = find_file(files, QStringLiteral("children.json"));
    if (!registry)
        return counts;
    const QDir dir(folder);
    for (const Child& child : ChildManager::parse_children(registry->bytes, dir.filePath(registry->name))) {
        const QString id = child.id();
        const QString records_name = QStringLiteral("records_") + id + QStringLiteral(".json");
        const DataFile* records = DataFiles::is_data_file_name(records_name) ? find_file(files, records_name) : nullptr;
        ChildCount count{child.name()};
        try {
            if (records)
                count.records = static_cast<int>(
                    RecordManager::parse_records(records->bytes, dir.filePath(records_name)).size());
        } catch (const StoreError&) {
            count.records_damaged = true;
        }
        const QString care_name = CareManager::care_file_name(id);
        const DataFile* care = DataFiles::is_data_file_name(care_name) ? find_file(files, care_name) : nullptr;
        try {
            if (care)
                count.treatments =
                    static_cast<int>(CareManager::parse_care(care->bytes, dir.filePath(care_name)).treatments.size());
        } catch (const StoreError&) {
            count.care_damaged = true;
        }
        counts.push_back(count);
    }
    return counts;
}

QString DataSummary::lines(const std::vector<ChildCount>& children)
{
    if (children.empty())
        return QStringLiteral("  （没有孩子）\n");
    QString text;
    for (const ChildCount& child : children) {
        text += child.records_damaged ? QStringLiteral("  %1：记录文件已损坏").arg(child.name)
                                      : QStringLiteral("  %1：%2 条记录").arg(child.name, QString::number(child.records));
        if (child.care_damaged)
            text += QStringLiteral("，治疗记录文件已损坏");
        else if (child.treatments > 0)
            text += QStringLiteral("，%1 项治疗").arg(child.treatments);
        text += QLatin1Char('\n');
    }
    return text;
}
