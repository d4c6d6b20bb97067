#pragma once

#include "backup/data_files.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Makes a data folder hold exactly a given set of data files, one atomic file
// replacement at a time, and remembers what each step replaced so that it
// can be put back. Files that are not data files (the lock file among them)
// are never touched.
class FolderReplacement {
public:
    explicit FolderReplacement(QString data_dir);

    // Writes each file of `target` that differs from `current` (what the
    // folder holds now), the registry last so that it never names a child
    // whose records are not in place yet, then removes the data files
    // `target` lacks. Each step acts only while its file still is as in
    // `current`. A StoreError at the first step that fails.
    void apply(const std::vector<DataFile>& target, const std::vector<DataFile>& current);

    // Makes every replacement and removal so far survive a power cut.
    void sync() const;

    // Puts every changed file back, last change first; false when one of
    // them could not be.
    bool undo();

private:
    struct Change {
        QString name;
        std::optional<QByteArray> before;
        std::optional<QByteArray> after;
    };

    QString data_dir_;
    std::vector<Change> done_;
};
