#pragma once

#include "compute/care_periods.h"
#include "store/child_care.h"

class ReportSheet;

// 治疗期间的变化 on the printed report: each period before, during and after
// the child's treatments with its figures, as the growth report window shows
// them. Nothing when no treatment is recorded.
class CareSection {
public:
    static void add(ReportSheet& sheet, const CareReport& periods, const ChildCare& care);
};
