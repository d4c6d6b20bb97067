#include "store/data_file_entry.h"

#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

[[noreturn]] void throw_folder_missing(const QString& path)
{
    throw StoreError(QStringLiteral("无法查看文件 “%1”：它所在的文件夹 “%2” 不存在了（可能在程序运行时被移走或删除）")
                         .arg(shown_path(path), shown_path(QFileInfo(path).absolutePath())));
}

#ifndef Q_OS_WIN

QString reason_of_errno(int error)
{
    switch (error) {
    case EACCES:
        return QStringLiteral("没有进入它所在文件夹的权限");
    case ELOOP:
        return QStringLiteral("路径中的链接互相指向，形成了循环");
    case ENAMETOOLONG:
        return QStringLiteral("文件名或路径太长");
    case ENOTDIR:
        return QStringLiteral("路径中的某一部分不是文件夹");
    default:
        return QStringLiteral("系统错误（%1）").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

[[noreturn]] void throw_cannot_look(const QString& path, int error)
{
    throw StoreError(QStringLiteral("无法查看文件 “%1”：%2").arg(shown_path(path), reason_of_errno(error)));
}

// Nothing of that name: fine while its folder is there and can be searched.
DataFileEntry::Kind missing_in_folder(const QString& path)
{
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0) {
        if (errno == ENOENT)
            throw_folder_missing(path);
        throw_cannot_look(path, errno);
    }
    if (!S_ISDIR(folder.st_mode))
        throw_cannot_look(path, ENOTDIR);
    return DataFileEntry::Kind::missing;
}

#endif

} // namespace

DataFileEntry::Kind DataFileEntry::look(const QString& path)
{
#ifdef Q_OS_WIN
    // Windows reports no reason; a shortcut, a symbolic link and a junction
    // all count as links.
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return Kind::link;
    if (info.exists())
        return info.isFile() ? Kind::file : Kind::other;
    if (!QFileInfo(info.absolutePath()).isDir())
        throw_folder_missing(path);
    return Kind::missing;
#else
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) {
        if (errno == ENOENT)
            return missing_in_folder(path);
        throw_cannot_look(path, errno);
    }
    if (S_ISLNK(entry.st_mode))
        return Kind::link;
    return S_ISREG(entry.st_mode) ? Kind::file : Kind::other;
#endif
}

void DataFileEntry::refuse_link(const QString& path)
{
    throw StoreError(QStringLiteral("文件 “%1” 是一个链接（快捷方式），可能指向数据文件夹以外的地方：为了数据安全，"
                                    "程序不通过链接读取或保存数据。请把它换成真正的文件")
                         .arg(shown_path(path)));
}
