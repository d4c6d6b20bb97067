#pragma once

#include <optional>

// Whether the system knows any printer at all; without one the print dialog
// could only print to a file, which "导出 PDF 报告…" does better.
class PrinterPresence {
public:
    static bool any();

    // Test seam: any() answers `present` instead of asking the system, until
    // it is given nothing again. Lets the suites reach the print dialog on a
    // machine with no printer.
    static void pretend(std::optional<bool> present);
};
