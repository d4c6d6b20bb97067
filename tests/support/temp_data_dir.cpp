#include "support/temp_data_dir.h"

#include "store/data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

bool TempDataDir::exists(const QString& name) const
{
    return QFileInfo::exists(file(name));
}
