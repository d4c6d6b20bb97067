#pragma once

#include "backup/data_files.h"

#include <QString>
#include <QStringList>

#include <vector>

// A backup folder as checked before anything is restored from it.
struct CheckedBackup {
    // A listed file that matches the manifest but does not read as a data
    // file: it was damaged before the backup was made.
    struct Damaged {
        QString name;
        QString reason;
    };

    // Every file the manifest lists, with its bytes as listed.
    std::vector<DataFile> files;
    std::vector<Damaged> damaged;
    // Data files in the folder that the manifest does not list.
    QStringList unlisted;

    QStringList damaged_names() const;
    // The files that can be restored: the listed ones but the damaged.
    std::vector<DataFile> restorable() const;
};

// Reads a backup folder and checks all of it before anything is restored:
// the manifest, each file's size and SHA-256, that each file reads as a data
// file, and that every child id of the registry obeys the store's rules. A
// file that differs from the manifest, or a manifest that does not read, is a
// StoreError naming it: such a backup is not used at all, and neither is one
// whose registry children.json is damaged. A records file that matches the
// manifest but is damaged is only reported, so that the others can still be
// restored.
class BackupCheck {
public:
    static CheckedBackup read(const QString& folder);
};
