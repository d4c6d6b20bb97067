#pragma once

#include "backup/data_files.h"

#include <QString>

#include <vector>

// Reads a backup folder and checks all of it before anything is restored:
// the manifest, each file's size and SHA-256, and that each file reads as a
// data file. A StoreError naming the first file that fails.
class BackupCheck {
public:
    static std::vector<DataFile> read(const QString& folder);
};
