#pragma once

#include "store/claim_file.h"

#include <QString>

#include <memory>

// A short exclusive hold on one data file while a save checks that the file
// still is what it read and replaces it, so that two programs saving the same
// file at once take turns and the second sees the first one's change. It is
// the system's lock on the file itself (flock on POSIX, LockFileEx on
// Windows), and a claim beside it ("<file>.claim") where the file system has
// no such lock or its locks may stay on one computer. A file not there yet
// needs no lock: it is created only if no file of its name exists. A hold
// another program keeps for long is a StoreError naming the file.
class FileGuard {
public:
    explicit FileGuard(const QString& path);
    ~FileGuard();
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

    // Windows cannot replace a file that is held open: the system's lock
    // there covers the check and ends just before the replacement. Elsewhere
    // the lock stays until the guard goes.
    void before_replacement();

private:
    void lock_the_file();
    void take_claim();
    void unlock();

    const QString path_;
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
    bool system_lock_unavailable_ = false;
    std::unique_ptr<ClaimFile> claim_;
};
