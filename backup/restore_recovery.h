#pragma once

#include <QString>

// Finishes a restore that was cut off (the program killed, the power gone)
// by the journal it left beside the data folder. The folder is brought to the
// backup's state when every file of that state can be read and matches the
// journal's sizes and SHA-256, else back to the pre-restore state when that
// one can be; the journal goes once the folder is proven to hold one of them.
// When neither can be proven, nothing is changed and the journal stays.
class RestoreRecovery {
public:
    enum class Outcome {
        nothing_to_do, // no journal
        finished,      // the folder holds the backup's state
        rolled_back,   // the folder holds the pre-restore state
        failed,        // neither: the parent must be told where the copies are
    };

    struct Result {
        Outcome outcome = Outcome::nothing_to_do;
        // What happened, for the parent; empty with nothing to do.
        QString message;
    };

    static Result finish(const QString& data_dir);
};
