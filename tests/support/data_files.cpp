#include "support/data_files.h"

#include "store/data_dir.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString data_file(const QString& name)
{
    return QDir(DATA_DIR).filePath(name);
}

} // namespace

QByteArray read_data_file(const QString& name)
{
    QFile file(data_file(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void write_data_file(const QString& name, const QByteArray& bytes)
{
    QFile file(data_file(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList data_dir_entries()
{
    return QDir(DATA_DIR).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
