// Loaded into the real program with LD_PRELOAD: ends the process with SIGKILL
// just before its N-th rename of a file below a given folder (or the link
// that gives a new file its name, as QSaveFile makes one), so that a test
// can cut off a restore (or the recovery after one) at every step in turn,
// the same steps in every run.
//
//   KELVARO_KILL_BELOW       the folder whose renames count (an absolute path)
//   KELVARO_KILL_AT_RENAME   N; 0 or unset counts without killing
//   KELVARO_RENAME_LOG       a file that gets the target of every rename counted
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> renames_seen{0};

bool counted(const char* target)
{
    const char* below = std::getenv("KELVARO_KILL_BELOW");
    if (!below || !*below || !target || target[0] != '/')
        return false;
    const std::size_t length = std::strlen(below);
    return std::strncmp(target, below, length) == 0 && (target[length] == '/' || target[length] == '\0');
}

void note(const char* target, long number)
{
    const char* log = std::getenv("KELVARO_RENAME_LOG");
    if (!log || !*log)
        return;
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[4200];
    const int size = std::snprintf(line, sizeof line, "%ld %s\n", number, target);
    if (size > 0)
        (void)!::write(fd, line, std::size_t(size) < sizeof line ? std::size_t(size) : sizeof line - 1);
    ::close(fd);
}

void before_rename(const char* target)
{
    if (!counted(target))
        return;
    const long number = ++renames_seen;
    note(target, number);
    const char* at = std::getenv("KELVARO_KILL_AT_RENAME");
    if (at && std::atol(at) == number)
        ::kill(::getpid(), SIGKILL);
}

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char* from, const char* to)
{
    before_rename(to);
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    before_rename(to);
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return next(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags)
{
    before_rename(to);
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(from_dir, from, to_dir, to, flags);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
    before_rename(to);
    static const auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(from_dir, from, to_dir, to, flags);
}

} // extern "C"
