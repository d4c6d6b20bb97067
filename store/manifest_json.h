#pragma once

#include "store/file_entry.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The JSON text of a backup folder's manifest.json, kept in the store with
// the rest of the JSON; its list of files goes through FileListJson, as a
// restore's journal does.
class ManifestJson {
public:
    static QByteArray to_bytes(const std::vector<FileEntry>& files, const QString& created);
    // The files a manifest lists, in order. A text that is no manifest, or a
    // listed file that breaks the rules of a list of files, throws what
    // `broken` makes of the reason.
    static std::vector<FileEntry> parse(const QByteArray& bytes,
                                        const std::function<StoreError(const QString& why)>& broken);
};
