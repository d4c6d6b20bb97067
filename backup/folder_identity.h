#pragma once

#include "store/folder_id.h"

#include <QString>

#include <optional>

// Which folder on disk a path reaches. Two texts can name one folder (links,
// bind mounts, "..", letter case, 8.3 names on Windows), so folders are told
// apart by what the system knows them by: device and inode on POSIX, volume
// serial number and file index on Windows.
class FolderIdentity {
public:
    // The identity of the existing folder `path` reaches, through links too.
    static std::optional<FolderId> of(const QString& path);

    // Whether `a` and `b` are one existing folder.
    static bool same(const QString& a, const QString& b);

    // Whether `folder` is `outer` or lies anywhere inside it, through links
    // too. `folder` need not exist yet: its nearest existing ancestor counts.
    static bool within(const QString& folder, const QString& outer);
};
