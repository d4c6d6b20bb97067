#include "growth_view/growth_charts.h"

#include "compute/care_text.h"
#include "compute/growth_text.h"

#include <algorithm>

namespace {

// Sampled finely enough that the drawn polyline stays within a hundredth of
// a millimetre of the curve.
constexpr double REFERENCE_SAMPLE_STEP = 0.05;

const QColor MYOPIA_COLOUR(0xe7, 0x4c, 0x3c);
const QColor ZERO_COLOUR(0x99, 0x99, 0x99);

void add_points(AgeChart& chart, const GrowthReport& report, PerEye<ExactFigure> GrowthExam::*values,
                const std::optional<ChartCare>& care)
{
    const auto value = [](Millionths exact) { return static_cast<double>(exact) / MILLIONTHS_PER_UNIT; };
    for (std::size_t i = 0; i < report.exams.size(); ++i) {
        const GrowthExam& exam = report.exams[i];
        if (!exam.age_years)
            continue;
        const bool filled = !care || (i < care->marks.size() && care->marks[i] == Cycloplegia::yes);
        if (const ExactFigure& right = (exam.*values)[RIGHT])
            chart.right.push_back({*exam.age_years, value(*right), filled});
        if (const ExactFigure& left = (exam.*values)[LEFT])
            chart.left.push_back({*exam.age_years, value(*left), filled});
    }
}

void add_care(AgeChart& chart, const std::optional<ChartCare>& care)
{
    if (!care)
        return;
    chart.bands = care->bands;
    chart.filled_legend = QStringLiteral("散瞳验光");
    chart.hollow_legend = QStringLiteral("未散瞳或未记录");
}

} // namespace

QColor treatment_colour(const QString& kind)
{
    const QStringList& kinds = Treatment::kinds();
    static const QColor colours[] = {QColor(0x8e, 0x44, 0xad), QColor(0xe6, 0x7e, 0x22), QColor(0x16, 0xa0, 0x85),
                                     QColor(0xd4, 0xac, 0x0d), QColor(0xc2, 0x18, 0x5b), QColor(0x7f, 0x8c, 0x8d)};
    const int index = kinds.indexOf(kind);
    return colours[index >= 0 ? index : kinds.size() - 1];
}

ChartCare chart_care(const CareReport& care, const ChildCare& file, const QDate& born)
{
    ChartCare chart;
    chart.marks = care.marks;
    if (!born.isValid())
        return chart;
    for (const TreatmentSpan& span : care.spans) {
        if (span.end < born)
            continue;
        const Treatment& treatment = file.treatments[span.treatment];
        const double from = age_in_years(born, std::max(span.start, born)).value_or(0.0);
        const double to = age_in_years(born, span.end).value_or(from);
        chart.bands.push_back({from, to, treatment_kind_text(treatment), treatment_colour(treatment.kind())});
    }
    return chart;
}

AgeChart axial_length_chart(const GrowthReport& report, const std::optional<ChartCare>& care)
{
    AgeChart chart;
    chart.title = QStringLiteral("眼轴长度随年龄的变化");
    chart.value_axis = QStringLiteral("眼轴 (mm)");
    add_points(chart, report, &GrowthExam::axl_value, care);
    add_care(chart, care);
    const int samples = static_cast<int>((REFERENCE_LAST_AGE - REFERENCE_FIRST_AGE) / REFERENCE_SAMPLE_STEP + 0.5);
    for (int i = 0; i <= samples; ++i) {
        const double age = REFERENCE_FIRST_AGE + REFERENCE_SAMPLE_STEP * i;
        chart.reference.push_back({age, reference_axial_length(age)});
    }
    chart.reference_name = REFERENCE_CURVE_NAME;
    return chart;
}

AgeChart spherical_equivalent_chart(const GrowthReport& report, const std::optional<ChartCare>& care)
{
    AgeChart chart;
    chart.title = QStringLiteral("等效球镜随年龄的变化");
    chart.value_axis = QStringLiteral("等效球镜 SE (D)");
    add_points(chart, report, &GrowthExam::se, care);
    add_care(chart, care);
    chart.levels = {{-0.5, QStringLiteral("近视"), MYOPIA_COLOUR}, {0.0, QStringLiteral("0 D"), ZERO_COLOUR}};
    chart.level_legend = QStringLiteral("近视界值 SE ≤ -0.50 D");
    return chart;
}
