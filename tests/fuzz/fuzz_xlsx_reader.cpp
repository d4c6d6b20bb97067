// libFuzzer target: arbitrary bytes as an .xlsx workbook to import, in two
// ways chosen by the first byte: the bytes as the whole package (the zip
// itself), or cut at each byte 0x01 into the parts of a package (workbook, its
// relations, shared strings, styles and one sheet) that are zipped here, so
// that the XML readers get every kind of content. Whatever the bytes,
// reading ends in sheets or in a StoreError that names the file; a sheet
// keeps to its limits with its rows numbered upwards, and the plan of an
// import is worked out over it as for a CSV.
#include "import_plan_check.h"

#include "import/import_limits.h"
#include "import/xlsx_reader.h"
#include "store/store_error.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString FILE_NAME = QStringLiteral("/fuzz/表.xlsx");
const char* const PART_NAMES[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                                  "xl/styles.xml", "xl/worksheets/sheet1.xml"};

[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "xlsx fuzz check failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

void check(bool condition, const char* what, const QByteArray& detail = QByteArray())
{
    if (!condition)
        fail(what, detail);
}

QByteArray package_of(const QByteArray& bytes)
{
    const QList<QByteArray> parts = bytes.split('\x01');
    QByteArray zipped;
    QBuffer buffer(&zipped);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        fail("cannot make a zip in memory");
    for (int i = 0; i < parts.size() && i < 5; ++i) {
        QuaZipFile part(&zip);
        // Stored or deflated, as packages come either way.
        if (!part.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(PART_NAMES[i])), nullptr, 0,
                       i % 2 == 0 ? Z_DEFLATED : 0, i % 2 == 0 ? Z_DEFAULT_COMPRESSION : 0))
            fail("cannot open a zip part");
        part.write(parts[i]);
        part.close();
    }
    zip.close();
    return zipped;
}

void check_sheet(const SheetTable& table)
{
    check(!table.rows.empty() && table.rows.size() == table.row_numbers.size(), "rows and their numbers disagree");
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        check(i == 0 || table.row_numbers[i] > table.row_numbers[i - 1], "row numbers do not go up");
        check(table.rows[i].size() <= ImportLimits::COLUMNS, "a row beyond the column limit");
        check(table.rows[i].size() == table.rows.front().size(), "rows of different widths");
        for (const QString& cell : table.rows[i])
            check(cell.size() <= ImportLimits::CELL_CHARACTERS, "a cell beyond the character limit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    const QByteArray bytes = data[0] % 2 == 0 ? rest : package_of(rest);
    try {
        const XlsxReader workbook(bytes, FILE_NAME);
        check(!workbook.sheet_names().isEmpty(), "a workbook without sheets was accepted");
        for (int i = 0; i < workbook.sheet_names().size() && i < 4; ++i) {
            try {
                const SheetTable table = workbook.sheet(i);
                check_sheet(table);
                check_import_plan(table);
            } catch (const StoreError& error) {
                check(error.description().contains(FILE_NAME), "an error does not name the file", error.description().toUtf8());
            }
        }
    } catch (const StoreError& error) {
        check(error.description().contains(FILE_NAME), "an error does not name the file", error.description().toUtf8());
    }
    return 0;
}
