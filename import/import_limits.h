#pragma once

#include <QtGlobal>

// What an import takes at most. A parent's sheet of exams has tens or
// hundreds of rows; these keep a hostile or mistaken file (a database dump,
// a zip bomb) from taking the program's memory, and are said in the box.
namespace ImportLimits {
inline constexpr qint64 FILE_BYTES = 64LL * 1024 * 1024;          // the file itself
inline constexpr qint64 WORKBOOK_PART_BYTES = 256LL * 1024 * 1024; // one part of an .xlsx, unpacked
inline constexpr int ROWS = 100000;
inline constexpr int COLUMNS = 1000;
inline constexpr qint64 SHEET_CELLS = 5000000; // rows times columns
inline constexpr int CELL_CHARACTERS = 32767; // Excel's own limit for a cell
} // namespace ImportLimits
