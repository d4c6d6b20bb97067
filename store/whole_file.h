#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class FileGuard;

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

    // The same, but only while the file still holds `expected` (nothing: no
    // file of that name), checked under a FileGuard just before the new
    // content takes its place. False, with nothing written, when it holds
    // something else by then: another program changed it since it was read.
    // A file that is not there is created only if none of its name appears
    // meanwhile. A caller that already holds the file's guard passes it.
    static bool replace_if_unchanged(const QString& path, const std::optional<QByteArray>& expected,
                                     const QByteArray& bytes, FileGuard* held = nullptr);
    // Removes the file only while it still holds `expected`; false, with
    // nothing removed, when it holds something else or is gone.
    static bool remove_if_unchanged(const QString& path, const QByteArray& expected);

    // Makes what was renamed or removed in `folder` survive a power cut.
    static void sync_folder(const QString& folder);
};
