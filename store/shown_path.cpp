#include "store/shown_path.h"

#include <QDir>

QString shown_path(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
