#pragma once

#include "store/restore_journal_json.h"

#include <QByteArray>
#include <QString>

// What a restore writes into the data folder before it replaces the first
// file, and removes once the last one is in place: the data folder by its
// identity, the checked backup, the pre-restore backup, and the size and
// SHA-256 of every data file before and after. A journal found at start means
// a restore was cut off; it holds what is needed to prove either state
// complete and to bring the folder there. It lies inside the data folder, so
// that every path to the folder sees it, under a name that is no data file's:
// backups, restores and the listing of data files leave it alone.
class RestoreJournal : public RestoreJournalJson::Content {
public:
    using After = RestoreJournalJson::After;

    static const QString FILE_NAME;

    // FILE_NAME inside the data folder.
    static QString path_for(const QString& data_dir);
    // Where an older version wrote it: "<data folder>-恢复进行中.json" beside
    // the data folder, named after the path by which the folder was reached.
    static QString old_path_for(const QString& data_dir);

    void write(const QString& data_dir) const;
    // The journal at `path`; a StoreError naming it when it does not read as one.
    static RestoreJournal read(const QString& path);
    static RestoreJournal parse(const QByteArray& bytes, const QString& path);

    // Whether anything at all stands at `path`, a link to nothing included.
    static bool present(const QString& path);

    // Removes the journal at `path` once its restore is done, trying again
    // for a moment (a virus scanner or a sync client may hold it a while).
    // When it stays, it is renamed to a name no start reads, or else a mark
    // beside it says that it is done, so that no start acts on it again.
    // Empty when it is gone; else what the parent must be told, naming the
    // file.
    static QString retire(const QString& path, const QString& data_dir);
    // Renames a journal that is not acted on to a name no start reads; the
    // new path, or an empty one when it cannot be renamed.
    static QString set_aside(const QString& path);
    // Whether `bytes`, the journal of `data_dir`, were marked done by retire().
    static bool marked_done(const QString& data_dir, const QByteArray& bytes);
    // Removes the mark, once the journal it names is gone.
    static void drop_mark(const QString& data_dir);
};
