#pragma once

#include "growth_view/age_chart.h"
#include "compute/growth.h"

// The two charts of a growth report, both over the child's age: axial length
// against the curve of non-myopic children, and the spherical equivalent with
// its myopia threshold. Exams without an age are left out.
AgeChart axial_length_chart(const GrowthReport& report);
AgeChart spherical_equivalent_chart(const GrowthReport& report);
