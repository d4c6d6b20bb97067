#include "export/child_records.h"

#include "compute/exam_order.h"
#include "store/care_manager.h"

std::vector<ChildRecords> ChildRecords::read(const QString& child_id)
{
    std::vector<ChildRecords> result;
    for (Child& child : ChildManager::get_children()) {
        const QString id = child.id();
        if (!child_id.isEmpty() && id != child_id)
            continue;
        std::vector<Record> records = ExamOrder::sorted(RecordManager::get_records(id));
        result.push_back({std::move(child), std::move(records), CareManager::get_care(id)});
        if (!child_id.isEmpty())
            break;
    }
    return result;
}
