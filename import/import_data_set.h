#pragma once

#include "backup/data_files.h"
#include "import/data_snapshot.h"
#include "import/import_plan.h"

#include <QStringList>

#include <vector>

// The whole data folder as it will be after an import: every file of the
// snapshot, the registry with the new children at its end and the records
// files of the children who get records, the new records before the old
// ones (newest first, as the form adds them: the sheet's last row first).
// Records keep the sheet's id when it is free in the child's file; children
// keep the sheet's id when no child and no records file has it; every other
// id is new, by the store's rule (IdSequence). A sheet with a 散瞳验光 column
// sets each new record's mark in its child's care file, kept whole with the
// marks after the others in the records' order; the file is written only
// when a mark changes, so a child whose rows are all 未记录 gets none.
class ImportDataSet {
public:
    struct Result {
        std::vector<DataFile> files;
        int records = 0;          // new records
        QStringList new_children; // their names
    };

    // Every choice of `plan` must be ready. A StoreError when a file of the
    // snapshot the import changes cannot be read; no files at all when
    // `progress` said to stop.
    static Result build(const ImportPlan& plan, const DataSnapshot& snapshot,
                        const ImportPlan::Progress& progress = ImportPlan::Progress());
};
