#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The finished backups ("Kelvaro备份-…" folders with a manifest) directly
// inside a folder, such as the one a parent keeps their backups in.
class BackupFolders {
public:
    // Their paths, newest first: by the moment in the name, then by the
    // number that tells apart two made in the same second (then by name, so
    // that the order is always the same).
    static QStringList in(const QString& folder);

    // The moment a backup's folder name gives; invalid for another name.
    static QDateTime moment_of(const QString& name);
    // Whether the name is that of a pre-restore backup.
    static bool is_pre_restore(const QString& name);
};
