// libFuzzer target: arbitrary bytes as a CSV or tab-separated file to import.
// Whatever the bytes, reading ends in a sheet or in a StoreError that names
// the file; a sheet keeps to its limits, its rows numbered upwards and none
// of them empty, and reads back the same when written out as CSV again.
// The plan of an import is then worked out over it: every row gets a status,
// and every record it would store has all the record's fields.
#include "import_plan_check.h"
#include "import/csv_reader.h"
#include "import/import_limits.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QString FILE_NAME = QStringLiteral("/fuzz/表.csv");

[[noreturn]] void fail(const char* what, const QByteArray& detail = QByteArray())
{
    std::fprintf(stderr, "csv fuzz check failed: %s\n%s\n", what, detail.constData());
    std::abort();
}

void check(bool condition, const char* what, const QByteArray& detail = QByteArray())
{
    if (!condition)
        fail(what, detail);
}

QByteArray as_csv(const SheetTable& table)
{
    QString text;
    for (const QStringList& row : table.rows) {
        QStringList cells;
        for (QString cell : row)
            cells.append(QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool has_formula_text(const SheetTable& table)
{
    for (const QStringList& row : table.rows) {
        for (const QString& cell : row) {
            if (cell.startsWith(QLatin1String("=\"")))
                return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    SheetTable table;
    try {
        table = CsvReader::parse(bytes, FILE_NAME);
    } catch (const StoreError& error) {
        check(error.description().contains(FILE_NAME), "an error does not name the file", error.description().toUtf8());
        return 0;
    }
    check(!table.rows.empty() && table.rows.size() == table.row_numbers.size(), "rows and their numbers disagree");
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        check(i == 0 || table.row_numbers[i] > table.row_numbers[i - 1], "row numbers do not go up");
        check(table.rows[i].size() <= ImportLimits::COLUMNS, "a row beyond the column limit");
        bool empty = true;
        for (const QString& cell : table.rows[i]) {
            check(cell.size() <= ImportLimits::CELL_CHARACTERS, "a cell beyond the character limit");
            empty = empty && cell.trimmed().isEmpty();
        }
        check(!empty, "an empty row was kept");
    }
    if (!has_formula_text(table)) {
        const QByteArray written = as_csv(table);
        try {
            check(CsvReader::parse(written, FILE_NAME).rows == table.rows, "the sheet written out reads back otherwise", written);
        } catch (const StoreError& error) {
            fail("the sheet written out is refused", error.description().toUtf8() + "\n" + written);
        }
    }
    check_import_plan(table);
    return 0;
}
