#include "app/data_location.h"

#include "store/data_dir.h"
#include "store/shown_path.h"
#include "ui/plain_message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>


QString DataLocation::default_path()
{
#ifdef KELVARO_DEV_DATA_DIR
    return QDir::cleanPath(QStringLiteral(KELVARO_DEV_DATA_DIR));
#else
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KelvaroData"));
#endif
}

bool DataLocation::create(const QString& path, QString* reason)
{
    const QFileInfo target(path);
    if (target.isDir())
        return true;
    if (QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;

    // Find what stood in the way: the nearest part of the path that exists.
    QFileInfo blocker(path);
    while (!blocker.exists() && blocker.absoluteFilePath() != blocker.absolutePath())
        blocker = QFileInfo(blocker.absolutePath());
    const QString where = shown_path(blocker.absoluteFilePath());
    if (blocker.exists() && !blocker.isDir())
        *reason = QStringLiteral("“%1” 是一个文件，不是文件夹").arg(where);
    else if (blocker.exists() && !blocker.isWritable())
        *reason = QStringLiteral("没有在 “%1” 中创建文件夹的权限").arg(where);
    else
        *reason = QStringLiteral("系统拒绝创建该文件夹");
    return false;
}

bool DataLocation::prepare(const QString& path)
{
    DATA_DIR = path;
    QString reason;
    if (create(path, &reason))
        return true;
    PlainMessageBox::critical(nullptr, QStringLiteral("无法创建数据目录 “%1”：%2").arg(shown_path(path), reason));
    return false;
}
