#pragma once

#include <QString>
#include <QStringList>

// The program's own CSV export read back. Its captions are those the export
// writes, and every free text that a spreadsheet would take for a formula
// was written with an apostrophe before it (CsvTable::cell), which comes
// off here again, so that an export followed by an import is a round trip.
class OwnExport {
public:
    // Whether `captions` are the export's: every caption of a record's
    // fields and its ids, by their exact texts.
    static bool is_own_export(const QStringList& captions);

    // A cell of the export as it was before CsvTable::cell wrote it.
    static QString unescaped(const QString& cell);
};
