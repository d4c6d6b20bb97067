#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file to import, read whole: a StoreError naming it when it
// cannot be opened or read completely, or is larger than an import takes.
class ImportFile {
public:
    static QByteArray read(const QString& path);
};
