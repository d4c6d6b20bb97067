#include "backup/folder_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

using Id = FolderId;

std::optional<Id> id_of(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    // Backup semantics open a folder without asking for any access to it.
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return Id{info.dwVolumeSerialNumber, (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
#else
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Id{quint64(info.st_dev), quint64(info.st_ino)};
#endif
}

// `path` and each folder above it, nearest first.
QStringList with_ancestors(const QString& path)
{
    QStringList chain;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!current.isEmpty() && !chain.contains(current)) {
        chain.append(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return chain;
}

bool chain_reaches(const QString& path, const Id& outer)
{
    for (const QString& step : with_ancestors(path)) {
        if (id_of(step) == outer)
            return true;
    }
    return false;
}

} // namespace

std::optional<FolderId> FolderIdentity::of(const QString& path)
{
    return id_of(path);
}

bool FolderIdentity::same(const QString& a, const QString& b)
{
    const auto first = id_of(a);
    return first && first == id_of(b);
}

bool FolderIdentity::within(const QString& folder, const QString& outer)
{
    const auto target = id_of(outer);
    if (!target)
        return false;
    // The path as written walks up through the links in it; the resolved
    // path walks up where the folder really lies.
    if (chain_reaches(folder, *target))
        return true;
    for (const QString& step : with_ancestors(folder)) {
        const QString resolved = QFileInfo(step).canonicalFilePath();
        if (!resolved.isEmpty())
            return chain_reaches(resolved, *target);
    }
    return false;
}
