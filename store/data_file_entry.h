#pragma once

#include <QString>

// What stands at a data file's path, looked at without following a link.
// Every failure to look other than "there is nothing of that name" is a
// StoreError: a folder without search permission, a data folder that was
// moved away, a loop of links, a name too long for the file system. Those
// must never read as "no data yet", or the next save would start afresh.
class DataFileEntry {
public:
    enum class Kind { missing, file, link, other };

    static Kind look(const QString& path);

    // Data files are never read or written through a link, so nothing
    // outside the data folder is read or changed.
    [[noreturn]] static void refuse_link(const QString& path);
};
