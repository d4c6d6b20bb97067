#include "store/claim_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryFile>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#endif

#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace {

const QByteArray FIRST_LINE = "Kelvaro claim";
constexpr qint64 MAX_CLAIM_BYTES = 4096;

struct Holder {
    QString host;
    QByteArray boot;
    qint64 pid = 0;
    QByteArray started;
};

QByteArray file_text(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(limit);
}

// The boot this computer is in now; empty where the system does not say.
QByteArray this_boot()
{
#ifdef Q_OS_LINUX
    return file_text(QStringLiteral("/proc/sys/kernel/random/boot_id"), 64).trimmed();
#else
    return QByteArray();
#endif
}

// When the process `pid` started, in the system's own terms; empty when it
// does not run or the system does not say. With the pid it names one process
// for good, since pids are used again.
QByteArray start_of(qint64 pid)
{
#ifdef Q_OS_LINUX
    // Field 22 of /proc/<pid>/stat, counted after the name in brackets,
    // which may hold spaces itself.
    const QByteArray stat = file_text(QStringLiteral("/proc/%1/stat").arg(pid), 4096);
    const int name_end = stat.lastIndexOf(')');
    if (name_end < 0)
        return QByteArray();
    const QList<QByteArray> fields = stat.mid(name_end + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
#elif defined(Q_OS_WIN)
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return QByteArray();
    FILETIME created {}, ended {}, kernel {}, user {};
    const bool known = GetProcessTimes(process, &created, &ended, &kernel, &user) != 0;
    CloseHandle(process);
    if (!known)
        return QByteArray();
    return QByteArray::number((quint64(created.dwHighDateTime) << 32) | created.dwLowDateTime);
#else
    Q_UNUSED(pid);
    return QByteArray();
#endif
}

bool runs(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD status = 0;
    const bool ended = GetExitCodeProcess(process, &status) && status != STILL_ACTIVE;
    CloseHandle(process);
    return !ended;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

QByteArray claim_of_this_process()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return FIRST_LINE + "\nhost=" + QSysInfo::machineHostName().toUtf8() + "\nboot=" + this_boot()
        + "\npid=" + QByteArray::number(pid) + "\nstarted=" + start_of(pid) + '\n';
}

std::optional<Holder> holder_in(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != FIRST_LINE)
        return std::nullopt;
    Holder holder;
    bool has_pid = false;
    for (const QByteArray& line : lines.mid(1)) {
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "host")
            holder.host = QString::fromUtf8(value);
        else if (key == "boot")
            holder.boot = value;
        else if (key == "started")
            holder.started = value;
        else if (key == "pid")
            holder.pid = value.toLongLong(&has_pid);
    }
    if (!has_pid || holder.host.isEmpty())
        return std::nullopt;
    return holder;
}

// Whether the program that made the claim has provably ended.
bool proven_gone(const Holder& holder)
{
    if (holder.host != QSysInfo::machineHostName())
        return false;
    const QByteArray boot = this_boot();
    if (!boot.isEmpty() && !holder.boot.isEmpty() && holder.boot != boot)
        return true;
    if (!runs(holder.pid))
        return true;
    const QByteArray started = start_of(holder.pid);
    return !started.isEmpty() && !holder.started.isEmpty() && started != holder.started;
}

enum class Entry { none, file, other };

// What stands at `path`, looked at once without following a link.
Entry entry_at(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo entry(path);
    if (entry.isSymLink() || entry.isJunction())
        return Entry::other;
    if (!entry.exists())
        return Entry::none;
    return entry.isFile() ? Entry::file : Entry::other;
#else
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Entry::none : Entry::other;
    return S_ISREG(info.st_mode) ? Entry::file : Entry::other;
#endif
}

} // namespace

ClaimFile::ClaimFile(QString path)
    : path_(std::move(path))
{
}

ClaimFile::~ClaimFile()
{
    release();
}

ClaimFile::Made ClaimFile::make()
{
    const QByteArray content = claim_of_this_process();
    // Written whole under a name of its own, then given the claim's name only
    // if nothing has it: no one ever reads a claim half written.
    QTemporaryFile temporary(path_ + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return QFileInfo::exists(path_) || QFileInfo(path_).isSymLink() ? Made::exists : Made::failed;
    // Readable by every account that shares the folder, so that each can see
    // whose claim it is.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (temporary.write(content) != content.size() || !temporary.flush())
        return Made::failed;
    // The folder takes new files, so only a file of that name (perhaps gone
    // again by now) keeps the name from being given.
    if (!temporary.rename(path_))
        return Made::exists;
    temporary.setAutoRemove(false);
#ifdef Q_OS_WIN
    const std::wstring name = QDir::toNativeSeparators(path_).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN);
#endif
    mine_ = content;
    return Made::made;
}

ClaimFile::Result ClaimFile::take()
{
    if (is_taken())
        return Result::taken;
    holder_host_.clear();
    // A claim given up or proven stale meanwhile means trying again; another
    // program may be quicker each time.
    for (int attempt = 0; attempt < 20; ++attempt) {
        switch (make()) {
        case Made::made:
            return Result::taken;
        case Made::failed:
            return Result::unavailable;
        case Made::exists:
            break;
        }
        // Looked at once: a claim given up between two looks must not pass
        // for something else standing there.
        const Entry entry = entry_at(path_);
        if (entry == Entry::none)
            continue;
        if (entry == Entry::other)
            return Result::unavailable;
        const QByteArray found = file_text(path_, MAX_CLAIM_BYTES);
        if (found.isEmpty() && entry_at(path_) == Entry::none)
            continue;
        const std::optional<Holder> holder = holder_in(found);
        if (!holder || !proven_gone(*holder)) {
            holder_host_ = holder ? holder->host : QString();
            return Result::held;
        }
        // Only the claim judged stale goes, not one made meanwhile.
        if (file_text(path_, MAX_CLAIM_BYTES) == found)
            QFile::remove(path_);
    }
    return Result::held;
}

void ClaimFile::release()
{
    if (!is_taken())
        return;
    if (entry_at(path_) == Entry::file && file_text(path_, MAX_CLAIM_BYTES) == mine_)
        QFile::remove(path_);
    mine_.clear();
}

bool ClaimFile::held_on_this_computer() const
{
    return !holder_host_.isEmpty() && holder_host_ == QSysInfo::machineHostName();
}

bool ClaimFile::system_locks_may_stay_local(const QString& folder)
{
#ifdef Q_OS_LINUX
    struct statfs info {};
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    // FUSE (sshfs, gvfs), NFS, SMB and CIFS, 9P, AFS, Coda, NCP.
    constexpr unsigned long remote[] = {0x65735546UL, 0x6969UL,     0x517BUL,     0xFF534D42UL, 0xFE534D42UL,
                                        0x01021997UL, 0x5346414FUL, 0x73757245UL, 0x564CUL};
    for (const unsigned long type : remote) {
        if (static_cast<unsigned long>(info.f_type) == type)
            return true;
    }
    return false;
#else
    Q_UNUSED(folder);
    return false;
#endif
}
