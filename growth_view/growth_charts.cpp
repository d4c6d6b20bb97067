#include "growth_view/growth_charts.h"

#include "compute/growth_text.h"

namespace {

// Sampled finely enough that the drawn polyline stays within a hundredth of
// a millimetre of the curve.
constexpr double REFERENCE_SAMPLE_STEP = 0.05;

const QColor MYOPIA_COLOUR(0xe7, 0x4c, 0x3c);
const QColor ZERO_COLOUR(0x99, 0x99, 0x99);

void add_points(AgeChart& chart, const GrowthReport& report, PerEye<ExactFigure> GrowthExam::*values)
{
    const auto value = [](Millionths exact) { return static_cast<double>(exact) / MILLIONTHS_PER_UNIT; };
    for (const GrowthExam& exam : report.exams) {
        if (!exam.age_years)
            continue;
        if (const ExactFigure& right = (exam.*values)[RIGHT])
            chart.right.push_back({*exam.age_years, value(*right)});
        if (const ExactFigure& left = (exam.*values)[LEFT])
            chart.left.push_back({*exam.age_years, value(*left)});
    }
}

} // namespace

AgeChart axial_length_chart(const GrowthReport& report)
{
    AgeChart chart;
    chart.title = QStringLiteral("眼轴长度随年龄的变化");
    chart.value_axis = QStringLiteral("眼轴 (mm)");
    add_points(chart, report, &GrowthExam::axl_value);
    const int samples = static_cast<int>((REFERENCE_LAST_AGE - REFERENCE_FIRST_AGE) / REFERENCE_SAMPLE_STEP + 0.5);
    for (int i = 0; i <= samples; ++i) {
        const double age = REFERENCE_FIRST_AGE + REFERENCE_SAMPLE_STEP * i;
        chart.reference.push_back({age, reference_axial_length(age)});
    }
    chart.reference_name = REFERENCE_CURVE_NAME;
    return chart;
}

AgeChart spherical_equivalent_chart(const GrowthReport& report)
{
    AgeChart chart;
    chart.title = QStringLiteral("等效球镜随年龄的变化");
    chart.value_axis = QStringLiteral("等效球镜 SE (D)");
    add_points(chart, report, &GrowthExam::se);
    chart.levels = {{-0.5, QStringLiteral("近视"), MYOPIA_COLOUR}, {0.0, QStringLiteral("0 D"), ZERO_COLOUR}};
    chart.level_legend = QStringLiteral("近视界值 SE ≤ -0.50 D");
    return chart;
}
