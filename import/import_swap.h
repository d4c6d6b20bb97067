#pragma once

#include "backup/data_files.h"
#include "backup/restore.h"

#include <QString>

#include <vector>

// Puts an import's new data set in place as a restore does, through the one
// journaled path (Restore): the new set is written whole, and checked, into
// a staging folder beside the data folder; the data there now is backed up
// beside it as "…-导入前"; then the files are replaced with the journal
// written first, so that a crash leaves the old data or the new, and the
// next start says which. The staging folder goes once the swap is done.
class ImportSwap {
public:
    // `files` were made from `as_read`, the data files as the import read
    // them; when the folder holds anything else by now, nothing is changed.
    // Returns the pre-import backup's path, and what became of a journal that
    // could not be removed, as the restore does. A StoreError saying what
    // failed and what the data holds then.
    static Restore::Done run(const std::vector<DataFile>& files, const std::vector<DataFile>& as_read,
                             const QString& data_dir);
};
