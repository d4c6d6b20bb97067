#include "support/temp_data_dir.h"

#include "store/data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TempDataDir::TempDataDir()
    : previous_(DATA_DIR)
{
    DATA_DIR = dir_.path();
}

TempDataDir::~TempDataDir()
{
    DATA_DIR = previous_;
}

QString TempDataDir::file(const QString& name) const
{
    return QDir(dir_.path()).filePath(name);
}

QString TempDataDir::native_file(const QString& name) const
{
    return QDir::toNativeSeparators(file(name));
}

QByteArray TempDataDir::read(const QString& name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TempDataDir::write(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(f.fileName() + QStringLiteral(": ") + f.errorString()));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
    QVERIFY2(f.flush(), qPrintable(f.fileName() + QStringLiteral(": ") + f.errorString()));
}

bool TempDataDir::exists(const QString& name) const
{
    return QFileInfo::exists(file(name));
}
