#pragma once

#include <QtGlobal>

// A folder as the system knows it, whatever path reaches it: device and inode
// on POSIX, volume serial number and file index on Windows.
struct FolderId {
    quint64 device = 0;
    quint64 file = 0;

    bool operator==(const FolderId& other) const { return device == other.device && file == other.file; }
    bool operator!=(const FolderId& other) const { return !(*this == other); }
};
