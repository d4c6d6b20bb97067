#pragma once

#include <QByteArray>
#include <QString>

// One file as a list of files names it: a backup's manifest, a restore's
// journal. The size and SHA-256 prove that a copy is the one listed.
struct FileEntry {
    QString name;
    qint64 size = 0;
    QByteArray sha256; // 64 lower-case hexadecimal digits

    static FileEntry of(const QString& name, const QByteArray& bytes);
    // Whether `bytes` are what this entry lists.
    bool matches(const QByteArray& bytes) const;

    bool operator==(const FileEntry& other) const;
    bool operator!=(const FileEntry& other) const { return !(*this == other); }
};
