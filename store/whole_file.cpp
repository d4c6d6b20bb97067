#include "store/whole_file.h"

#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString with_detail(const QString& reason, const QFileDevice& file)
{
    const QString detail = file.errorString();
    return detail.isEmpty() ? reason : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

QString write_reason(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::NoError:
        // A write cut short by a full disk or a size limit sets no error code.
        return QStringLiteral("写入出错，磁盘可能已满");
    case QFileDevice::ResourceError:
        return with_detail(QStringLiteral("磁盘空间不足或系统资源不足"), file);
    case QFileDevice::PermissionsError:
        return with_detail(QStringLiteral("没有权限"), file);
    default:
        return with_detail(QStringLiteral("写入出错，磁盘可能已满"), file);
    }
}

} // namespace

QByteArray WholeFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        throw StoreError(QStringLiteral("无法读取文件 “%1”：它不是普通文件").arg(shown(path)));
    if (!info.exists())
        throw StoreError(QStringLiteral("无法读取文件 “%1”：文件不存在").arg(shown(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(
            QStringLiteral("无法读取文件 “%1”：%2").arg(shown(path), with_detail(QStringLiteral("无法访问"), file)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(
            QStringLiteral("无法读取文件 “%1”：%2").arg(shown(path), with_detail(QStringLiteral("读取出错"), file)));
    return bytes;
}

void WholeFile::write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails write() itself rather than a
    // final flush that commit() would overlook.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2")
                             .arg(shown(path),
                                  with_detail(QStringLiteral("文件或其所在的文件夹不可写入（可能是只读的，或没有权限）"),
                                              file)));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = write_reason(file);
        file.cancelWriting();
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown(path), reason));
    }
    if (!file.commit())
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown(path), write_reason(file)));
}
