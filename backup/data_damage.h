#pragma once

#include "backup/data_files.h"

#include <QString>

// Whether a data file reads as the store would read it: the registry with
// every child id one that can name a records file, or a records file.
class DataDamage {
public:
    // Why the file at `path` with these bytes is damaged, or an empty text.
    static QString of(const DataFile& file, const QString& path);
};
