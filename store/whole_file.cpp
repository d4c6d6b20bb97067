#include "store/whole_file.h"

#include "store/data_file_entry.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
#endif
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
