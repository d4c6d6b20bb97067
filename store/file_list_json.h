#pragma once

#include "store/file_entry.h"
#include "store/json.h"
#include "store/store_error.h"

#include <QString>

#include <functional>
#include <vector>

// The one reader and writer of a list of files in JSON, an array of
// {"name", "size", "sha256"} objects, for every text that lists files (a
// backup's manifest, a restore's journal), so that all of them hold their
// entries to the same rules: each an object; the name a data file's name and
// listed once; the size a whole number of bytes; the SHA-256 64 lower-case
// hexadecimal digits. Only the store includes this.
class FileListJson {
public:
    using Broken = std::function<StoreError(const QString& why)>;

    static Json entry(const FileEntry& file);
    static Json list(const std::vector<FileEntry>& files);

    // The entries of `list`, in order. Anything that breaks a rule throws what
    // `broken` makes of the reason; `label` names the list in it ("" when the
    // text holds only one).
    static std::vector<FileEntry> entries(const Json& list, const QString& label, const Broken& broken);
};
