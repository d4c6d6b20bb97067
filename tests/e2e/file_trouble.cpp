// Loaded with LD_PRELOAD into the real program, or into a helper of the
// tests, to give it the file system trouble that parents meet:
//
//   KELVARO_FLOCK=fail     flock fails with ENOLCK, as on a share without a
//                          lock service
//   KELVARO_FLOCK=local    flock always succeeds and the file system says it
//                          is FUSE, as on sshfs or gvfs, whose locks keep out
//                          only programs of the same computer
//   KELVARO_UNREMOVABLE    a text: a file whose name holds it can be neither
//                          removed nor renamed (EBUSY), as when a virus
//                          scanner or a sync client holds it on Windows, or a
//                          read-only file is bound over it
#include <dlfcn.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

bool flock_is(const char* mode)
{
    const char* set = std::getenv("KELVARO_FLOCK");
    return set && std::strcmp(set, mode) == 0;
}

bool unremovable(const char* path)
{
    const char* part = std::getenv("KELVARO_UNREMOVABLE");
    if (!part || !*part || !path)
        return false;
    const char* slash = std::strrchr(path, '/');
    if (!std::strstr(slash ? slash + 1 : path, part))
        return false;
    errno = EBUSY;
    return true;
}

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int flock(int fd, int operation)
{
    if (flock_is("fail")) {
        errno = ENOLCK;
        return -1;
    }
    if (flock_is("local"))
        return 0;
    static const auto next = real<int (*)(int, int)>("flock");
    return next(fd, operation);
}

int statfs(const char* path, struct statfs* info)
{
    static const auto next = real<int (*)(const char*, struct statfs*)>("statfs");
    const int result = next(path, info);
    if (result == 0 && flock_is("local"))
        info->f_type = 0x65735546; // FUSE
    return result;
}

int unlink(const char* path)
{
    static const auto next = real<int (*)(const char*)>("unlink");
    return unremovable(path) ? -1 : next(path);
}

int unlinkat(int folder, const char* path, int flags)
{
    static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
    return unremovable(path) ? -1 : next(folder, path, flags);
}

int rename(const char* from, const char* to)
{
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return unremovable(from) ? -1 : next(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to)
{
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return unremovable(from) ? -1 : next(from_folder, from, to_folder, to);
}

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags)
{
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return unremovable(from) ? -1 : next(from_folder, from, to_folder, to, flags);
}

} // extern "C"
