#pragma once

#include "backup/data_files.h"

#include <QString>

#include <vector>

// What a set of data files holds, for a person to compare two of them:
// each child's name, number of records and number of treatments.
class DataSummary {
public:
    struct ChildCount {
        QString name;
        int records = 0;
        bool records_damaged = false;
        int treatments = 0;
        bool care_damaged = false;
    };

    // A StoreError (naming the file inside `folder`) when the registry does
    // not read; a records or care file that does not read is marked damaged.
    static std::vector<ChildCount> of(const std::vector<DataFile>& files, const QString& folder);

    // One line a child, "  小明：3 条记录" ("  小明：记录文件已损坏"), with
    // "，2 项治疗" ("，治疗记录文件已损坏") where there are any, or
    // "  （没有孩子）".
    static QString lines(const std::vector<ChildCount>& children);
};
