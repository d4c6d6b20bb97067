// POSIX-only fault injection; see faulty_disk.h.
#include "support/faulty_disk.h"

#ifdef Q_OS_UNIX

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Mounts made by this process stay in a mount namespace of its own.
bool private_mounts()
{
    static const bool available = geteuid() == 0 && unshare(CLONE_NEWNS) == 0
        && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return available;
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

FaultyDisk::FaultyDisk(const QString& root, Fault fault, const QString& records_name)
    : fault_(fault)
    , disk_(fault == Fault::disk_full ? root + QStringLiteral("/disk") : root)
    , records_name_(records_name)
    , path_(native(data_dir()))
{
    if (fault_ == Fault::disk_full) {
        QDir().mkpath(disk_);
        mounted_disk_ = private_mounts() && mount("tmpfs", native(disk_).constData(), "tmpfs", 0, "size=256k") == 0;
    }
    QDir().mkpath(data_dir());
}

FaultyDisk::~FaultyDisk()
{
    disarm();
    if (mounted_disk_)
        umount2(native(disk_).constData(), MNT_DETACH);
}

QString FaultyDisk::unavailable() const
{
    if (fault_ == Fault::disk_full && !mounted_disk_)
        return QStringLiteral("a full disk needs root and a tmpfs mount");
    if (fault_ == Fault::busy_records && !private_mounts())
        return QStringLiteral("a busy records file needs root and a bind mount");
    if ((fault_ == Fault::read_only || fault_ == Fault::read_only_file) && geteuid() == 0 && !private_mounts())
        return QStringLiteral("a read-only directory for root needs a bind mount");
    return QString();
}

bool FaultyDisk::arm()
{
    armed_ = true;
    switch (fault_) {
    case Fault::read_only:
        return geteuid() != 0 ? chmod(path_.constData(), 0555) == 0 : bind_read_only();
    case Fault::disk_full:
        return fill_disk();
    case Fault::size_limit:
        return limit_file_size();
    case Fault::records_directory:
        return QFile::remove(records_path()) && QDir().mkpath(records_path() + QStringLiteral("/inside"));
    case Fault::read_only_file:
        return geteuid() != 0 ? chmod(native(records_path()).constData(), 0444) == 0 : bind_file_read_only();
    case Fault::busy_records:
        return private_mounts()
            && mount(native(records_path()).constData(), native(records_path()).constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    return false;
}

void FaultyDisk::disarm()
{
    if (!armed_)
        return;
    armed_ = false;
    switch (fault_) {
    case Fault::read_only:
        if (geteuid() != 0)
            chmod(path_.constData(), 0700);
        else
            umount2(path_.constData(), MNT_DETACH);
        break;
    case Fault::disk_full:
        QFile::remove(filler());
        break;
    case Fault::size_limit:
        setrlimit(RLIMIT_FSIZE, &saved_limit_);
        std::signal(SIGXFSZ, saved_handler_);
        break;
    case Fault::records_directory:
        break;
    case Fault::read_only_file:
        if (geteuid() != 0)
            chmod(native(records_path()).constData(), 0600);
        else
            umount2(native(records_path()).constData(), MNT_DETACH);
        break;
    case Fault::busy_records:
        umount2(native(records_path()).constData(), MNT_DETACH);
        break;
    }
}

bool FaultyDisk::bind_read_only() const
{
    return mount(path_.constData(), path_.constData(), nullptr, MS_BIND, nullptr) == 0
        && mount(nullptr, path_.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool FaultyDisk::bind_file_read_only() const
{
    const QByteArray file = native(records_path());
    return private_mounts() && mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) == 0
        && mount(nullptr, file.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool FaultyDisk::fill_disk() const
{
    const int fd = open(native(filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    while (write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
}

bool FaultyDisk::limit_file_size()
{
    getrlimit(RLIMIT_FSIZE, &saved_limit_);
    // Without this the kernel kills the process instead of failing the write.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_limit_;
    none.rlim_cur = 0;
    return setrlimit(RLIMIT_FSIZE, &none) == 0;
}

bool FaultyDisk::kill_while_saving(const std::function<void()>& save, unsigned delay_us)
{
    int progress[2];
    if (pipe(progress) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(progress[0]);
        fcntl(progress[1], F_SETFL, O_NONBLOCK);
        try {
            for (;;) {
                save();
                const char done = 1;
                (void)!write(progress[1], &done, 1);
            }
        } catch (...) {
        }
        _exit(1);
    }
    close(progress[1]);
    char done = 0;
    const bool saved_once = read(progress[0], &done, 1) == 1;
    usleep(delay_us);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(progress[0]);
    return saved_once && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

#endif
