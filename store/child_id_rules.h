#pragma once

#include <QString>

// Which child ids may name their records file (records_<id>.json).
//
// An id is refused when it could reach outside the data folder (`/`, `\`,
// `:`, `..`, control characters) or could not name a file on Windows
// (`< > " | ? *`, a trailing dot or space, the device names CON, PRN, AUX,
// NUL, COM1-COM9 and LPT1-LPT9 in any letter case, alone or with an
// extension). The Windows rules hold on every system: a data folder copied
// from Linux to a Windows PC must open there the same way, so an id that
// Windows could not store is refused everywhere rather than only after the
// move.
bool child_id_can_name_a_file(const QString& child_id);

// Whether something already stands at `path`. On Windows names that differ
// only in letter case are the same file, so there the name is matched without
// regard to case even in a folder set to be case-sensitive; elsewhere exactly.
bool file_taken(const QString& path);
