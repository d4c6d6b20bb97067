#pragma once

#include <QString>

// Finishes a restore that was cut off (the program killed, the power gone)
// by the journal it left in the data folder, acting only on what it can
// prove. The journal must be a plain file of the current account that names
// this data folder and lists its files; every data file must be either its
// version before the restore or its version after; and the pre-restore backup
// the journal names must hold the version before, file for file. Then the
// folder is brought to the backup's state when every file of that state can
// be read and matches the journal, else back to the pre-restore state, and
// the journal goes. Anything else changes nothing: the journal is renamed to
// a name no start reads, and the parent is told where it is. A journal an
// older version left beside the data folder is read by the same rules (it
// names no folder).
class RestoreRecovery {
public:
    enum class Outcome {
        nothing_to_do, // no journal, or one already done
        finished,      // the folder holds the backup's state
        rolled_back,   // the folder holds the pre-restore state
        not_proven,    // nothing changed, the journal set aside
        failed,        // nothing proven wrong, but the folder could not be written: the journal stays
    };

    struct Result {
        Outcome outcome = Outcome::nothing_to_do;
        // What happened, for the parent; empty with nothing to do.
        QString message;
        // The journal of a restore now done could not be removed (the
        // message says what became of it): a box of its own kind.
        bool journal_left = false;
    };

    static Result finish(const QString& data_dir);
};
