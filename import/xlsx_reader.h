#pragma once

#include "import/sheet_table.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The worksheets of an .xlsx workbook (Excel, WPS, LibreOffice), read with
// QuaZip and QXmlStreamReader: the workbook's list of sheets, the shared
// strings, the number formats of the styles and the sheet's cells, each cell
// as the spreadsheet shows it (CellDisplay).
class XlsxReader {
public:
    // The workbook in `bytes`; `path` names it in errors. A StoreError when
    // it cannot be read, is encrypted or larger than an import takes.
    XlsxReader(const QByteArray& bytes, const QString& path);
    static XlsxReader open(const QString& path);

    // The sheets' names, in the workbook's order.
    const QStringList& sheet_names() const { return sheet_names_; }

    // One sheet, the first by default. A StoreError naming the file, and the
    // cell where it can, when it cannot be read or is empty.
    SheetTable sheet(int index = 0) const;

private:
    QString path_;
    QByteArray bytes_;
    QStringList sheet_names_;
    QStringList sheet_parts_;
    bool date1904_ = false;
};
