#pragma once

#include "backup/data_files.h"

#include <QDateTime>
#include <QString>

#include <vector>

// Writes a backup folder: a copy of every data file and manifest.json. The
// folder is written under a name that says it is unfinished, read back and
// checked against the manifest, and only then given its final name, so a
// failed backup never looks like a complete one.
class BackupWriter {
public:
    // "Kelvaro备份-yyyyMMdd-HHmmss" followed by `suffix`.
    static QString folder_name(const QDateTime& moment, const QString& suffix = QString());

    // Backs up the data files of `data_dir` into a new folder inside `parent`
    // and returns its path. A StoreError naming the file when anything fails.
    static QString write(const QString& data_dir, const QString& parent, const QString& suffix = QString());

    // The same for files already read.
    static QString write(const std::vector<DataFile>& files, const QString& parent, const QString& suffix);
};
