#include "store/file_guard.h"

#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// A save holds its file for milliseconds; a hold that lasts this long is no
// save of another Kelvaro.
constexpr int WAIT_MS = 5000;
constexpr int POLL_MS = 10;

[[noreturn]] void throw_held(const QString& path)
{
    throw StoreError(QStringLiteral("无法保存文件 “%1”：另一个程序一直占用着它（可能是另一个 Kelvaro 窗口正在保存），"
                                    "这次没有保存，请稍后再试")
                         .arg(shown_path(path)));
}

#ifndef Q_OS_WIN
// Whether `path` still names the file `fd` holds: another program's save may
// have replaced it between the open and the lock.
bool still_named(int fd, const QString& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
           && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
#endif

} // namespace

FileGuard::FileGuard(const QString& path)
    : path_(path)
{
    lock_the_file();
    if (system_lock_unavailable_ || ClaimFile::system_locks_may_stay_local(QFileInfo(path_).absolutePath()))
        take_claim();
}

FileGuard::~FileGuard()
{
    unlock();
    if (claim_)
        claim_->release();
}

void FileGuard::before_replacement()
{
#ifdef Q_OS_WIN
    unlock();
#endif
}

#ifdef Q_OS_WIN

void FileGuard::lock_the_file()
{
    const std::wstring name = QDir::toNativeSeparators(path_).toStdWString();
    const QDeadlineTimer deadline(WAIT_MS);
    for (;;) {
        const HANDLE handle =
            CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            // Not there yet: it will be created only if it still is not.
            // Held open by a program that shares nothing: wait for it.
            if (GetLastError() != ERROR_SHARING_VIOLATION)
                return;
        } else {
            OVERLAPPED start {};
            if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
                handle_ = handle;
                return;
            }
            const DWORD error = GetLastError();
            CloseHandle(handle);
            if (error != ERROR_LOCK_VIOLATION) {
                system_lock_unavailable_ = true;
                return;
            }
        }
        if (deadline.hasExpired())
            throw_held(path_);
        QThread::msleep(POLL_MS);
    }
}

void FileGuard::unlock()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

#else

void FileGuard::lock_the_file()
{
    const QByteArray name = QFile::encodeName(path_);
    const QDeadlineTimer deadline(WAIT_MS);
    for (;;) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        // Not there yet: it will be created only if it still is not. Anything
        // else that cannot be opened is for the read and write to report.
        if (fd < 0)
            return;
        int result = 0;
        do
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result == 0 && still_named(fd, path_)) {
            fd_ = fd;
            return;
        }
        const int error = errno;
        ::close(fd);
        if (result != 0 && error != EWOULDBLOCK) {
            system_lock_unavailable_ = true;
            return;
        }
        // Held by another save, or replaced by one just now: try again.
        if (result != 0) {
            if (deadline.hasExpired())
                throw_held(path_);
            QThread::msleep(POLL_MS);
        }
    }
}

void FileGuard::unlock()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

#endif

void FileGuard::take_claim()
{
    claim_ = std::make_unique<ClaimFile>(path_ + QStringLiteral(".claim"));
    const QDeadlineTimer deadline(WAIT_MS);
    for (;;) {
        switch (claim_->take()) {
        case ClaimFile::Result::taken:
        case ClaimFile::Result::unavailable: // nothing to hold: the check still runs
            return;
        case ClaimFile::Result::held:
            break;
        }
        if (deadline.hasExpired()) {
            const QString who = claim_->holder_host().isEmpty()
                ? QStringLiteral("另一个程序")
                : QStringLiteral("电脑 “%1” 上的另一个 Kelvaro").arg(claim_->holder_host());
            throw StoreError(QStringLiteral("无法保存文件 “%1”：文件 “%2” 说明%3正在保存它，这次没有保存。"
                                            "如果确定没有别的 Kelvaro 窗口开着，请删除文件 “%2” 后再试")
                                 .arg(shown_path(path_), shown_path(claim_->path()), who));
        }
        QThread::msleep(POLL_MS);
    }
}
