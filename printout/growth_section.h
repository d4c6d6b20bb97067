#pragma once

#include "compute/care_periods.h"
#include "compute/growth.h"
#include "store/child_care.h"

#include <QStringList>

class ReportSheet;

// The growth part of a report, as the growth report window shows it: the
// table of every exam, the axial length chart against the reference curve
// beside the spherical equivalent chart, both with the treatments on them,
// the assessment, the next check date, the rates before, during and after
// each treatment, and the sources.
class GrowthSection {
public:
    // `gaps`: what the figures lack and why (gap_lines in growth_text.h).
    // `periods`: the child's care file (`care`) worked out over the exams.
    static void add(ReportSheet& sheet, const GrowthReport& report, bool has_birthday, const QStringList& gaps,
                    const CareReport& periods, const ChildCare& care, const QDate& birthday);
};
