#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second Kelvaro from writing the same data folder: two windows that
// each rewrite whole files would silently undo each other's changes. The lock
// lives in the system's temporary folder, named after the data folder's
// canonical path, so the data folder holds nothing but data and two names of
// one folder (a link, a different spelling) still meet. The system releases
// it with the process: a lock left by a program that died is taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& data_dir);

    // False only when another running Kelvaro holds the data folder. A lock
    // that cannot be made at all (an unwritable temporary folder) does not
    // keep the parent from their data.
    bool acquire();

    static QString lock_path(const QString& data_dir);

private:
    QLockFile lock;
};
