#pragma once

#include "store/child_care.h"
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QString>

#include <vector>

// One child with its records and its care file, as read for an export.
struct ChildRecords {
    Child child;
    std::vector<Record> records;
    ChildCare care; // for the 散瞳验光 mark of each record

    // The child whose id is `child_id`, or every child in registry order when
    // it is empty; each with its records in the order of ExamOrder. A StoreError when a file
    // cannot be read.
    static std::vector<ChildRecords> read(const QString& child_id);
};
