#pragma once

#include "store/store_error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The JSON text of a backup folder's manifest.json, kept in the store with
// the rest of the JSON: what the backup library writes and checks in it is
// its own.
class ManifestJson {
public:
    struct File {
        QString name;
        qint64 size = 0;
        QByteArray sha256; // lower-case hexadecimal
    };

    static QByteArray to_bytes(const std::vector<File>& files, const QString& created);
    // The files a manifest lists, in order. A listed file without a proper
    // name, size or SHA-256 comes back with an empty name; a text that is no
    // manifest at all throws what `broken` makes of the reason.
    static std::vector<File> parse(const QByteArray& bytes, const std::function<StoreError(const QString& why)>& broken);
};
