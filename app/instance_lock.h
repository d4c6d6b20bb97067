#pragma once

#include <QString>

// Keeps a second Kelvaro from writing the same data folder: two windows that
// each rewrite whole files would silently undo each other's changes.
//
// The lock is one file, `kelvaro.lock`, inside the data folder, held with the
// operating system's own file lock for as long as this object lives. Whatever
// way a program reaches the folder (a link, a bind mount, another account,
// another temporary folder, a mapped drive) it meets the same file, and the
// system drops the lock when the process ends, however it ends: nothing is
// ever stale. The file is made once and then only ever opened: its content
// means nothing, so an empty or garbled one changes nothing.
class InstanceLock {
public:
    explicit InstanceLock(const QString& data_dir);
    ~InstanceLock();

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another running Kelvaro holds the data folder. Where
    // the lock cannot be had at all (a read-only folder, a file system without
    // working locks, something other than a plain file of that name), the
    // parent is not kept from their data.
    bool acquire();

    static QString lock_path(const QString& data_dir);
    static const QString FILE_NAME;

private:
    const QString path;
#ifdef Q_OS_WIN
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};
