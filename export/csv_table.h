#pragma once

#include "export/child_records.h"

#include <QByteArray>
#include <QString>

#include <vector>

// Records as a CSV file that spreadsheet programs open as they are: UTF-8
// with a byte-order mark, CR LF line ends, RFC 4180 quoting. A header row of
// captions, then one row per record: the child's name, every stored key,
// the record's 散瞳验光 mark (是, 否 or 未记录), the record's id and the
// child's id, and then the child's gender, birthday and note, so that an
// import of the file makes the same children again.
class CsvTable {
public:
    static const QString CHILD_NAME_CAPTION; // "孩子姓名"
    static const QString CHILD_ID_CAPTION;   // "孩子编号"
    static const QString GENDER_CAPTION;     // "性别"
    static const QString BIRTHDAY_CAPTION;   // "出生日期"
    static const QString CHILD_NOTE_CAPTION; // "孩子备注"
    static const QString CYCLOPLEGIA_CAPTION; // "散瞳验光"

    static QByteArray to_bytes(const std::vector<ChildRecords>& children);

    // One cell as written: a free text that a spreadsheet would take for a
    // formula gets a leading apostrophe (numbers such as -1.25 stay as they
    // are), and a cell holding a quote, comma or line break is quoted.
    static QString cell(const QString& text);

    // Whether cell() puts an apostrophe before `text`: when a spreadsheet
    // would take it for a formula, and also when it is such a text with
    // apostrophes before it already, so that reading one apostrophe off
    // always gives back what was written.
    static bool needs_apostrophe(const QString& text);

    // An id as written: a formula whose value is the id as text (="…"), so
    // that a spreadsheet shows its digits as they are; as a bare number
    // Excel and LibreOffice would show 20240105093500 as 2.02401E+13 and
    // keep only 15 digits of a longer one.
    static QString id_cell(const QString& id);
};
