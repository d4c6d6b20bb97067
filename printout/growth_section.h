#pragma once

#include "compute/growth.h"

#include <QStringList>

class ReportSheet;

// The growth part of a report, as the growth report window shows it: the
// table of every exam, the axial length chart against the reference curve
// beside the spherical equivalent chart, the assessment, the next check date
// and the sources.
class GrowthSection {
public:
    // `gaps`: what the figures lack and why (gap_lines in growth_text.h).
    static void add(ReportSheet& sheet, const GrowthReport& report, bool has_birthday, const QStringList& gaps);
};
