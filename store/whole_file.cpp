#include "store/whole_file.h"

#include "store/data_file_entry.h"
#include "store/file_guard.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

QString reason_of(const QFileDevice& file)
{
    QString reason;
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        reason = QStringLiteral("没有权限");
        break;
    case QFileDevice::ResourceError:
        reason = QStringLiteral("磁盘空间不足或系统资源不足");
        break;
    case QFileDevice::WriteError:
        reason = QStringLiteral("写入出错，磁盘可能已满");
        break;
    case QFileDevice::ReadError:
        reason = QStringLiteral("读取出错");
        break;
    default:
        reason = QStringLiteral("无法访问");
        break;
    }
    const QString detail = file.errorString();
    return detail.isEmpty() ? reason : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

// Opening for a save creates a temporary file beside the target, so when it
// fails the file or its folder cannot be written to; Qt calls that a write
// error, which must not read as a full disk.
QString unwritable_reason(const QFileDevice& file)
{
    const QString reason = QStringLiteral("文件或其所在的文件夹不可写入（可能是只读的，或没有权限）");
    const QString detail = file.errorString();
    return detail.isEmpty() ? reason : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

// Far above any family's data (a thousand records take about a megabyte),
// and below the 2 GiB that one QByteArray can hold.
constexpr qint64 MAX_FILE_BYTES = qint64(256) * 1024 * 1024;

// The replacement QSaveFile makes belongs to whoever runs the program, and
// Qt copies the old file's mode onto it only as seen by that user: for root,
// who may write anything, a read-only 0444 or 0400 comes back as 0644 or
// 0600. Run once from a root terminal, the program would otherwise hand the
// parent's files to root or make them writable. When the old owner cannot be
// kept, nothing is saved; a file system without modes keeps its own.
void keep_owner_and_mode(QSaveFile& file, const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    Q_UNUSED(path);
#else
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return; // gone meanwhile: the new file is simply ours
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        && ::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
        file.cancelWriting();
        throw StoreError(QStringLiteral("无法保存文件 “%1”：它属于另一个用户或用户组，以当前用户保存会改变它的所有者。"
                                        "请用平时使用本程序的用户账户打开本程序")
                             .arg(shown_path(path)));
    }
    // After the owner: a change of owner clears the set-id bits.
    const mode_t mode = old.st_mode & 07777;
    struct stat replacement {};
    if (::fstat(file.handle(), &replacement) == 0 && (replacement.st_mode & 07777) != mode)
        ::fchmod(file.handle(), mode);
#endif
}

// The rename that put the new file in place lives in the folder: until the
// folder itself reaches the disk, a power cut just after "保存成功" could bring
// the old file back. On Windows, Qt's MoveFileEx is not written through;
// flushing the file's handle commits the NTFS journal, the rename in it.
// The new content is in place and readable either way, so a file system that
// cannot do this (some network shares) is not an error.
void make_replacement_durable(const QString& path)
{
#ifdef Q_OS_WIN
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
#else
    WholeFile::sync_folder(QFileInfo(path).absolutePath());
#endif
}

[[noreturn]] void throw_unsaved(const QString& path, const QString& reason)
{
    throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown_path(path), reason));
}

// A name beside `path` that nothing has yet, made for writing.
QString open_new_beside(QFile& file, const QString& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = path + QLatin1Char('.') + QString::number(QRandomGenerator::global()->generate(), 36);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return name;
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink())
            break;
    }
    throw_unsaved(path, unwritable_reason(file));
}

bool synced(QFile& file)
{
#ifdef Q_OS_WIN
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Gives the written file `written` the name `path` only if nothing has that
// name; false when something has. Where the file system can do neither a
// link nor a rename that refuses to replace, the name is checked just before
// an ordinary rename.
bool publish_if_new(const QString& written, const QString& path)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(QDir::toNativeSeparators(written).toStdWString().c_str(),
                    QDir::toNativeSeparators(path).toStdWString().c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return false;
    throw_unsaved(path, QStringLiteral("无法把新文件放到位（系统错误 %1）").arg(error));
#else
    const QByteArray from = QFile::encodeName(written);
    const QByteArray to = QFile::encodeName(path);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        throw_unsaved(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat entry {};
    if (::lstat(to.constData(), &entry) == 0)
        return false;
    if (::rename(from.constData(), to.constData()) != 0)
        throw_unsaved(path, QString::fromLocal8Bit(std::strerror(errno)));
    return true;
#endif
}

// A data file that is not there yet, written whole under a name of its own
// and then given its name only if no file has it by then.
bool create_new(const QString& path, const QByteArray& bytes)
{
    QFile file;
    const QString written = open_new_beside(file, path);
    const auto dropped = [&file, &written]() {
        file.close();
        QFile::remove(written);
    };
    if (file.write(bytes) != bytes.size()) {
        const QString reason =
            file.error() == QFileDevice::NoError ? QStringLiteral("写入出错，磁盘可能已满") : reason_of(file);
        dropped();
        throw_unsaved(path, reason);
    }
    if (!synced(file)) {
        dropped();
        throw_unsaved(path, QStringLiteral("写入出错，磁盘可能已满"));
    }
    file.close();
    bool published = false;
    try {
        published = publish_if_new(written, path);
    } catch (const StoreError&) {
        QFile::remove(written);
        throw;
    }
    // A link leaves the written name too; a rename does not.
    if (QFileInfo(written).exists() || QFileInfo(written).isSymLink())
        QFile::remove(written);
    if (published)
        WholeFile::sync_folder(QFileInfo(path).absolutePath());
    return published;
}

} // namespace

std::optional<QByteArray> WholeFile::read_if_present(const QString& path)
{
    switch (DataFileEntry::look(path)) {
    case DataFileEntry::Kind::missing:
        return std::nullopt;
    case DataFileEntry::Kind::link:
        DataFileEntry::refuse_link(path);
    case DataFileEntry::Kind::other:
        throw StoreError(QStringLiteral("无法读取文件 “%1”：它不是普通文件").arg(shown_path(path)));
    case DataFileEntry::Kind::file:
        break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法读取文件 “%1”：%2").arg(shown_path(path), reason_of(file)));
    const qint64 size = file.size();
    if (size > MAX_FILE_BYTES)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：它有 %2 MB，远远超过数据文件应有的大小（最多 %3 MB），"
                                        "可能不是本程序的数据文件")
                             .arg(shown_path(path))
                             .arg(size / (1024 * 1024))
                             .arg(MAX_FILE_BYTES / (1024 * 1024)));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：%2").arg(shown_path(path), reason_of(file)));
    // A file that changed size while it was read, or one the system handed
    // over only in part, must never pass for the whole of it.
    if (content.size() != size)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：没能完整读出（读到 %2 字节，文件有 %3 字节），请稍后再试")
                             .arg(shown_path(path))
                             .arg(content.size())
                             .arg(size));
    return content;
}

QByteArray WholeFile::read(const QString& path)
{
    std::optional<QByteArray> content = read_if_present(path);
    if (!content)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：文件不存在").arg(shown_path(path)));
    return std::move(*content);
}

void WholeFile::write(const QString& path, const QByteArray& bytes)
{
    // QSaveFile would write through a link to wherever it points.
    const DataFileEntry::Kind kind = DataFileEntry::look(path);
    if (kind == DataFileEntry::Kind::link)
        DataFileEntry::refuse_link(path);
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails write() itself: QSaveFile::commit()
    // overlooks a failed final flush and would put the cut-off file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown_path(path), unwritable_reason(file)));
    if (kind == DataFileEntry::Kind::file)
        keep_owner_and_mode(file, path);
    if (file.write(bytes) != bytes.size()) {
        // A write cut short by a full disk or a size limit sets no error code.
        const QString reason =
            file.error() == QFileDevice::NoError ? QStringLiteral("写入出错，磁盘可能已满") : reason_of(file);
        file.cancelWriting();
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown_path(path), reason));
    }
    if (!file.commit())
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown_path(path), reason_of(file)));
    make_replacement_durable(path);
}

bool WholeFile::replace_if_unchanged(const QString& path, const std::optional<QByteArray>& expected,
                                     const QByteArray& bytes, FileGuard* held)
{
    if (DataFileEntry::look(path) == DataFileEntry::Kind::link)
        DataFileEntry::refuse_link(path);
    std::optional<FileGuard> own;
    FileGuard& guard = held ? *held : own.emplace(path);
    if (read_if_present(path) != expected)
        return false;
    if (!expected)
        return create_new(path, bytes);
    guard.before_replacement();
    write(path, bytes);
    return true;
}

bool WholeFile::remove_if_unchanged(const QString& path, const QByteArray& expected)
{
    if (DataFileEntry::look(path) == DataFileEntry::Kind::link)
        DataFileEntry::refuse_link(path);
    FileGuard guard(path);
    if (read_if_present(path) != expected)
        return false;
    guard.before_replacement();
    QFile file(path);
    if (!file.remove())
        throw StoreError(QStringLiteral("无法删除文件 “%1”：%2").arg(shown_path(path), file.errorString()));
    return true;
}

void WholeFile::sync_folder(const QString& folder)
{
#ifdef Q_OS_WIN
    // A folder opened for writing with backup semantics can be flushed, which
    // commits what NTFS journals for it; elsewhere this does nothing.
    const HANDLE handle = CreateFileW(QDir::toNativeSeparators(folder).toStdWString().c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#endif
}
