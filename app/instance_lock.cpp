#include "app/instance_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

InstanceLock::InstanceLock(const QString& data_dir)
    : lock(lock_path(data_dir))
{
    // Only a dead owner makes a lock stale: the age of the lock says nothing,
    // since the program may stay open for days.
    lock.setStaleLockTime(0);
}

bool InstanceLock::acquire()
{
    if (lock.tryLock(0))
        return true;
    return lock.error() != QLockFile::LockFailedError;
}

QString InstanceLock::lock_path(const QString& data_dir)
{
    const QFileInfo folder(data_dir);
    QString key = folder.canonicalFilePath();
    if (key.isEmpty())
        key = folder.absoluteFilePath();
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kelvaro-") + QString::fromLatin1(hash)
                                           + QStringLiteral(".lock"));
}
