#pragma once

#include "export/child_records.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Records as a CSV file that spreadsheet programs open as they are: UTF-8
// with a byte-order mark, CR LF line ends, RFC 4180 quoting. A header row of
// captions, then one row per record: the child's name and every stored key.
class CsvTable {
public:
    static QByteArray to_bytes(const std::vector<ChildRecords>& children);

    // One cell as written: a free text that a spreadsheet would take for a
    // formula gets a leading apostrophe (numbers such as -1.25 stay as they
    // are), and a cell holding a quote, comma or line break is quoted.
    static QString cell(const QString& text);
};
