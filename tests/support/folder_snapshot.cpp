#include "support/folder_snapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> folder_snapshot(const QString& folder)
{
    QMap<QString, QByteArray> snapshot;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            snapshot.insert(relative + QLatin1Char('/'), QByteArray());
            continue;
        }
        QFile file(path);
        snapshot.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return snapshot;
}
