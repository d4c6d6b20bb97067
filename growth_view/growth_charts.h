#pragma once

#include "compute/care_periods.h"
#include "compute/growth.h"
#include "growth_view/age_chart.h"
#include "store/child_care.h"

#include <optional>
#include <vector>

// What a child's care file adds to the charts: a shaded band over the ages
// of each treatment, labelled with its kind, and each exam's 散瞳验光 mark,
// drawn as a filled point when it is 是 and a hollow one otherwise.
struct ChartCare {
    std::vector<AgeChart::Band> bands;
    std::vector<Cycloplegia> marks; // each exam's, in the order of the report's exams
};
// Without a birthday that is a day there are no ages, and so no bands.
ChartCare chart_care(const CareReport& care, const ChildCare& file, const QDate& birthday);

// The two charts of a growth report, both over the child's age: axial length
// against the curve of non-myopic children, and the spherical equivalent with
// its myopia threshold. Exams without an age are left out. Without `care`
// every point is filled and the legend names the eyes alone.
AgeChart axial_length_chart(const GrowthReport& report, const std::optional<ChartCare>& care = std::nullopt);
AgeChart spherical_equivalent_chart(const GrowthReport& report, const std::optional<ChartCare>& care = std::nullopt);

// Each kind's band colour.
QColor treatment_colour(const QString& kind);
