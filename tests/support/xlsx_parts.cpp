#include "support/xlsx_parts.h"

#include <QBuffer>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <stdexcept>

QByteArray xlsx_of(const std::vector<std::pair<QString, QByteArray>>& parts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw std::runtime_error("cannot make a zip in memory");
    for (const auto& [name, content] : parts) {
        QuaZipFile part(&zip);
        if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || part.write(content) != content.size())
            throw std::runtime_error("cannot write a zip part");
        part.close();
    }
    zip.close();
    return bytes;
}

QByteArray one_sheet_xlsx(const QByteArray& sheet_data, const QByteArray& shared, const QByteArray& formats,
                          const QByteArray& cell_formats)
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return xlsx_of({
        {QStringLiteral("xl/workbook.xml"),
         "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relations + "\"><sheets><sheet name=\"表1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"), "<sst xmlns=\"" + main + "\">" + shared + "</sst>"},
        {QStringLiteral("xl/styles.xml"),
         "<styleSheet xmlns=\"" + main + "\"><numFmts>" + formats + "</numFmts><cellXfs>" + cell_formats + "</cellXfs></styleSheet>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet xmlns=\"" + main + "\"><sheetData>" + sheet_data + "</sheetData></worksheet>"},
    });
}
