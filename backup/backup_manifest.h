#pragma once

#include "backup/data_files.h"
#include "store/file_entry.h"

#include <QByteArray>
#include <QString>

#include <vector>

// manifest.json of a backup folder: each file's name, size and SHA-256, so a
// damaged or altered backup is found before anything is restored from it.
class BackupManifest {
public:
    using Entry = FileEntry;

    static const QString FILE_NAME;

    static Entry entry_for(const DataFile& file);
    // Whether `bytes` are what `entry` lists.
    static bool matches(const Entry& entry, const QByteArray& bytes);

    static QByteArray to_bytes(const std::vector<Entry>& entries, const QString& created);
    // The entries of a manifest, held to the rules of every list of files
    // (FileListJson); a StoreError naming `path` when it is not one.
    static std::vector<Entry> parse(const QByteArray& bytes, const QString& path);
};
