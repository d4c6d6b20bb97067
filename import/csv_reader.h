#pragma once

#include "import/sheet_table.h"

#include <QByteArray>
#include <QString>

// Comma- or tab-separated text as spreadsheet programs write and read it
// (RFC 4180: quoted cells may hold the separator, quotes doubled and line
// breaks), in any of the encodings TextEncoding knows. A cell written as the
// formula ="…" (as the program's own export writes its ids, so that Excel
// keeps their digits) is read as the text it shows.
class CsvReader {
public:
    // A StoreError naming the file, and the row where it can, when the file
    // cannot be read, is empty, or is larger than the import takes.
    static SheetTable read(const QString& path);
    static SheetTable parse(const QByteArray& bytes, const QString& path);
};
