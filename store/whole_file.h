#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file read or written as a whole, byte for byte: the data files, and
// copies that must stay exactly as they were (backups, exports). Links are
// refused, so nothing outside the folder meant is read or changed. Every
// failure is a StoreError naming the file.
class WholeFile {
public:
    // The bytes of a plain file, nothing when there is none of that name; a
    // folder, a link or a file far too large for a data file is an error.
    static std::optional<QByteArray> read_if_present(const QString& path);
    // The same, with a missing file an error too.
    static QByteArray read(const QString& path);

    // Replaces the file's content with `bytes`, keeping its owner and mode.
    // The old content stays whole unless the new one was written completely,
    // and once this returns the new one survives a power cut.
    static void write(const QString& path, const QByteArray& bytes);
};
