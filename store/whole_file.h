#pragma once

#include <QByteArray>
#include <QString>

// A file read or written as a whole, byte for byte, for copies that must stay
// exactly as they were (backups, exports). Every failure is a StoreError
// naming the file.
class WholeFile {
public:
    // The bytes of a plain file; a missing file, a folder or a link is an error.
    static QByteArray read(const QString& path);

    // Replaces the file's content with `bytes`. The old content stays whole
    // unless the new one was written completely.
    static void write(const QString& path, const QByteArray& bytes);
};
