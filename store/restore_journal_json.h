#pragma once

#include "store/file_entry.h"
#include "store/folder_id.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The JSON text of a restore's journal, kept in the store with the rest of
// the JSON; its two lists of files go through FileListJson, as a backup's
// manifest does. What the journal means is the backup library's.
class RestoreJournalJson {
public:
    // One data file of the state after the restore, and whether its bytes
    // come from the backup or, kept as it was, from the pre-restore backup.
    struct After {
        FileEntry file;
        bool from_backup = true;
    };

    struct Content {
        // The data folder the journal belongs to; a journal of an older
        // version, which lay beside the folder, names none.
        std::optional<FolderId> folder;
        QString backup;
        QString pre_restore;
        std::vector<FileEntry> before;
        std::vector<After> after;
    };

    static QByteArray to_bytes(const Content& content);
    // A text that is no journal throws what `broken` makes of the reason.
    static Content parse(const QByteArray& bytes, const std::function<StoreError(const QString& why)>& broken);
};
