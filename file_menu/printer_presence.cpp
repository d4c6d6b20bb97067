#include "file_menu/printer_presence.h"

#include <QPrinterInfo>

namespace {

std::optional<bool>& pretended()
{
    static std::optional<bool> present;
    return present;
}

} // namespace

bool PrinterPresence::any()
{
    if (pretended())
        return *pretended();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void PrinterPresence::pretend(std::optional<bool> present)
{
    pretended() = present;
}
