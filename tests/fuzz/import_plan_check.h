#pragma once

#include "import/sheet_table.h"

// Works out an import's plan over `table` (its children new, with a name and
// a gender given) and aborts when it breaks its promises.
void check_import_plan(const SheetTable& table);
