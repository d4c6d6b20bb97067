// What the type check compiles: children and records of the store passed
// where each is meant. Built with MIX_UP_<case> defined, the line marked
// "mix-up: <case>" passes one where the other is meant instead, and only
// that line may then keep it from compiling.
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QString>

#include <vector>

Record stored_exam(const QString& child_id, const Child& child, const Record& record)
{
    static_cast<void>(child);
#ifdef MIX_UP_CHILD_AS_RECORD
    return RecordManager::add_record(child_id, child); // mix-up: CHILD_AS_RECORD
#else
    return RecordManager::add_record(child_id, record);
#endif
}

void saved_registry(const std::vector<Child>& children, const std::vector<Record>& records)
{
    static_cast<void>(records);
#ifdef MIX_UP_RECORDS_AS_CHILDREN
    ChildManager::save_children(records); // mix-up: RECORDS_AS_CHILDREN
#else
    ChildManager::save_children(children);
#endif
}

bool same_object(const Child& child, const Child& other_child, const Record& record)
{
    static_cast<void>(other_child);
    static_cast<void>(record);
#ifdef MIX_UP_CHILD_COMPARED_WITH_RECORD
    return child == record; // mix-up: CHILD_COMPARED_WITH_RECORD
#else
    return child == other_child;
#endif
}

Child child_from(const Record& record, const Child& child)
{
    static_cast<void>(record);
#ifdef MIX_UP_RECORD_AS_CHILD
    return record; // mix-up: RECORD_AS_CHILD
#else
    return child;
#endif
}
