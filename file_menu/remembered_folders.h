#pragma once

#include <QString>

// Where the export, import, backup and restore dialogs start: the folder last used
// for that purpose, also after a restart. It is kept in the user's own
// settings file, never in KelvaroData, which holds only the data.
class RememberedFolders {
public:
    enum class Purpose { export_file, backup, restore, import_file };

    // The folder last used for `purpose` while it still exists; otherwise
    // the user's documents folder, or the home folder.
    static QString start(Purpose purpose);

    // Notes `folder` for `purpose`. A backup made in a folder is also where
    // the next restore looks first, as that is where the backup went.
    static void remember(Purpose purpose, const QString& folder);

    // Forgets every folder (the tests start each case without one).
    static void forget_all();
};
