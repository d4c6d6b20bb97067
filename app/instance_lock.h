#pragma once

#include "store/claim_file.h"

#include <QString>

// Keeps a second Kelvaro from writing the same data folder: two windows that
// each rewrite whole files would get in each other's way.
//
// The lock is one file, `kelvaro.lock`, inside the data folder, held with the
// operating system's own file lock for as long as this object lives. Whatever
// way a program reaches the folder (a link, a bind mount, another account,
// another temporary folder, a mapped drive) it meets the same file, and the
// system drops the lock when the process ends, however it ends. The file is
// made once, readable by every account, and then only ever opened for
// reading: its content means nothing, so an empty or garbled one changes
// nothing, and one another account made still locks.
//
// Where the system's lock cannot be had (no locks on this file system, a lock
// file that cannot be opened, something other than a plain file of that name)
// or may not reach another computer (a network share), a claim file
// `kelvaro.lock.claim` beside it keeps a second window out as well
// (ClaimFile). Where neither can be had, the parent must be told that a
// second window cannot be kept out here.
class InstanceLock {
public:
    enum class Outcome {
        held,           // this program has the folder
        held_elsewhere, // another Kelvaro that may still run has it
        unguarded,      // nothing here can keep a second window out
    };

    explicit InstanceLock(const QString& data_dir);
    ~InstanceLock();

    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome acquire();

    // After held_elsewhere: the claim file that keeps this one out, and the
    // computer it names (empty when it names none); an empty path when the
    // system's lock does.
    QString blocking_claim() const;
    QString claim_holder() const { return claim_.holder_host(); }
    bool claim_of_this_computer() const { return claim_.held_on_this_computer(); }

    static QString lock_path(const QString& data_dir);
    static const QString FILE_NAME;
    static const QString CLAIM_NAME;

private:
    enum class System { held, held_elsewhere, unavailable };
    System lock_with_system();
    void unlock_system();

    const QString folder;
    const QString path;
    ClaimFile claim_;
    bool blocked_by_claim_ = false;
#ifdef Q_OS_WIN
    void* handle = nullptr;
#else
    int fd = -1;
#endif
};
