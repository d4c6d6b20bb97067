#pragma once

#include "compute/growth.h"

#include <QList>
#include <QStringList>

// The exam table of a growth report as texts: the column headings (the unit
// on a line below the figure and eye) and one row per exam, oldest first.
QStringList growth_table_headers();
QList<QStringList> growth_table_rows(const GrowthReport& report);
