#pragma once

#include "backup/data_files.h"
#include "store/child_care.h"
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QString>

#include <vector>

// The data folder's files read once, when an import starts: the preview's
// duplicates and the new data set are worked out from the same bytes, and
// every file the import does not change goes into the new set as it was.
class DataSnapshot {
public:
    // A StoreError naming the file when one cannot be read.
    static DataSnapshot read(const QString& data_dir);

    const QString& data_dir() const { return data_dir_; }
    const std::vector<DataFile>& files() const { return files_; }
    // The registry and a child's records, checked as the store reads them.
    std::vector<Child> children() const;
    std::vector<Record> records_of(const QString& child_id) const;
    // A child's care file, checked as the store reads it; empty when there is none.
    ChildCare care_of(const QString& child_id) const;
    // Whether the folder has a records file of that name, letter case aside
    // (one file on Windows).
    bool has_file_like(const QString& name) const;

private:
    const DataFile* file(const QString& name) const;

    QString data_dir_;
    std::vector<DataFile> files_;
};
