#include "app/instance_lock.h"

#include <QDir>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

const QString InstanceLock::FILE_NAME = QStringLiteral("kelvaro.lock");

InstanceLock::InstanceLock(const QString& data_dir)
    : path(lock_path(data_dir))
{
}

QString InstanceLock::lock_path(const QString& data_dir)
{
    return QDir(data_dir).filePath(FILE_NAME);
}

#ifdef Q_OS_WIN

namespace {

HANDLE open_lock_file(const std::wstring& name)
{
    // Shared for reading and writing, so that opening it never fails for the
    // other Kelvaro, but not for deleting: the file a running program holds
    // cannot be swapped for a new one that a second start would lock. A link
    // is opened as itself, and then refused below, never followed.
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    constexpr DWORD flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        handle = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
    return handle;
}

bool is_plain_file(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info))
        return false;
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// A lock file copied in from elsewhere may have lost its hidden attribute;
// the parent should see only their data in the folder.
void keep_hidden(const std::wstring& name)
{
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) == 0)
        SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (handle)
        CloseHandle(static_cast<HANDLE>(handle));
}

bool InstanceLock::acquire()
{
    if (handle)
        return true;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    HANDLE opened = open_lock_file(name);
    if (opened == INVALID_HANDLE_VALUE)
        return true;
    if (!is_plain_file(opened)) {
        CloseHandle(opened);
        return true;
    }
    keep_hidden(name);
    // One byte is enough: every Kelvaro locks the same one. The system
    // releases it when the handle closes, and so when the process ends.
    OVERLAPPED start {};
    if (LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &start)) {
        handle = opened;
        return true;
    }
    const DWORD error = GetLastError();
    CloseHandle(opened);
    return error != ERROR_LOCK_VIOLATION;
}

#else

namespace {

enum class Outcome { held, held_elsewhere, unavailable, moved };

int open_lock_file(const QByteArray& name)
{
    // Never through a link, never hanging on a FIFO put in its place, and not
    // handed on to any program this one starts.
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    // Made by another account that shares the folder: locking needs no
    // write access.
    return ::open(name.constData(), O_RDONLY | flags);
}

// Whether `name` still is the file `fd` holds: someone may have deleted the
// file between the open and the lock, and a lock on a file no longer in the
// folder keeps no one out.
bool still_named(int fd, const QByteArray& name)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

Outcome lock_once(const QByteArray& name, int& fd)
{
    fd = open_lock_file(name);
    if (fd < 0)
        return Outcome::unavailable;
    struct stat entry {};
    if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode))
        return Outcome::unavailable;
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return errno == EWOULDBLOCK ? Outcome::held_elsewhere : Outcome::unavailable;
    return still_named(fd, name) ? Outcome::held : Outcome::moved;
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (fd >= 0)
        ::close(fd);
}

bool InstanceLock::acquire()
{
    if (fd >= 0)
        return true;
    const QByteArray name = QFile::encodeName(path);
    // The file is deleted at most by hand, so a second try finds it settled.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int opened = -1;
        const Outcome outcome = lock_once(name, opened);
        if (outcome == Outcome::held) {
            fd = opened;
            return true;
        }
        if (opened >= 0)
            ::close(opened);
        if (outcome != Outcome::moved)
            return outcome != Outcome::held_elsewhere;
    }
    return true;
}

#endif
