#include "compute/growth.h"

#include "compute/exam_order.h"
#include "compute/spherical_equivalent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

constexpr double DAYS_PER_YEAR = 365.25;
constexpr int MONTHS_APART_FOR_RATE = 6;

// The years from `from` to `to` as an exact fraction: whole calendar years,
// and the days left over counted in days of the year that follows them, so
// that two exams on the same day a year apart are exactly one year apart
// (a day count over 365.25 would make that 0.9993 of a year, and a change of
// exactly 0.50 D "more than 0.50 D a year").
struct Years {
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
};

Years years_of(const QDate& from, const QDate& to)
{
    int whole = to.year() - from.year();
    while (whole > 0 && from.addYears(whole) > to)
        --whole;
    const QDate anniversary = from.addYears(whole);
    const std::int64_t year_days = anniversary.daysTo(from.addYears(whole + 1));
    return {whole * year_days + anniversary.daysTo(to), year_days};
}

// Curve of Yii 2023: AL(age) = A - B * e^(-k * age).
constexpr double REFERENCE_A = 23.68938;
constexpr double REFERENCE_B = 6.912471;
constexpr double REFERENCE_K = 0.3322147;

const char* const EYE_SUFFIX[] = {"_right", "_left"};

// A value that is missing, empty, unreadable, not finite or beyond a million
// takes part in no computation (exact_figure.h).
ExactFigure figure(const Record& record, const std::string& key)
{
    const std::optional<QString> text = record.text(key);
    return text ? exact_figure(*text) : std::nullopt;
}

double years_between(const QDate& from, const QDate& to)
{
    return static_cast<double>(from.daysTo(to)) / DAYS_PER_YEAR;
}

GrowthExam exam_of(const Record& record, const QDate& birthday)
{
    GrowthExam exam;
    exam.date_text = record.date_text();
    exam.date = record.date();
    exam.before_birthday = exam.date.isValid() && birthday.isValid() && exam.date < birthday;
    exam.age = completed_age(birthday, exam.date);
    exam.age_years = age_in_years(birthday, exam.date);
    for (const Eye eye : {RIGHT, LEFT}) {
        const std::string suffix = EYE_SUFFIX[eye];
        exam.naked[eye] = record.text("naked" + suffix);
        exam.axl[eye] = record.text("axl" + suffix);
        exam.axl_value[eye] = figure(record, "axl" + suffix);
        const std::optional<QString> sphere = record.text("sphere" + suffix);
        const std::optional<QString> cylinder = record.text("cylinder" + suffix);
        // Exact, so that the rates and verdicts never rest on a figure
        // already rounded: only what is shown is rounded.
        if (sphere && cylinder)
            exam.se[eye] = spherical_equivalent(*sphere, *cylinder);
        const auto blank = [](const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); };
        exam.se_lacks_cylinder[eye] = figure(record, "sphere" + suffix) && blank(cylinder);
        exam.se_unreadable[eye] = !blank(sphere) && !blank(cylinder) && !exam.se[eye];
    }
    return exam;
}

std::vector<GrowthExam> ordered_exams(const std::vector<Record>& records, const QDate& birthday)
{
    std::vector<GrowthExam> exams;
    exams.reserve(records.size());
    for (const std::size_t position : ExamOrder::positions(records))
        exams.push_back(exam_of(records[position], birthday));
    return exams;
}

// Whether an exam takes part in rates and verdicts: it needs a date, and one
// dated before the birthday would rest on a birthday or a date typed wrong.
bool counts(const GrowthExam& exam)
{
    return exam.date.isValid() && !exam.before_birthday;
}

// The change per year from the latest earlier exam that holds a value and
// lies at least six months back: closer exams would magnify measurement noise,
// and a child seen every three months still gets a rate at every visit.
std::optional<Rate> rate_at(const std::vector<GrowthExam>& exams, std::size_t index,
                            PerEye<ExactFigure> GrowthExam::*values, Eye eye)
{
    const GrowthExam& later = exams[index];
    if (!counts(later) || !(later.*values)[eye])
        return std::nullopt;
    for (std::size_t i = index; i-- > 0;) {
        const GrowthExam& earlier = exams[i];
        if (!counts(earlier) || !(earlier.*values)[eye])
            continue;
        if (earlier.date.addMonths(MONTHS_APART_FOR_RATE) > later.date)
            continue;
        return Rate{earlier.date, later.date, *(later.*values)[eye] - *(earlier.*values)[eye]};
    }
    return std::nullopt;
}

// Whether any two dated exams lie six months apart or more, values or not;
// with `counting_only`, among the exams that count.
bool has_exams_apart(const std::vector<GrowthExam>& exams, bool counting_only)
{
    QDate first, last;
    for (const GrowthExam& exam : exams) {
        if (!exam.date.isValid() || (counting_only && !counts(exam)))
            continue;
        first = first.isValid() ? std::min(first, exam.date) : exam.date;
        last = last.isValid() ? std::max(last, exam.date) : exam.date;
    }
    return first.isValid() && first.addMonths(MONTHS_APART_FOR_RATE) <= last;
}

template <typename Pick>
std::optional<Rate> latest_rate(const std::vector<GrowthExam>& exams, Pick pick)
{
    for (auto exam = exams.rbegin(); exam != exams.rend(); ++exam) {
        if (pick(*exam))
            return pick(*exam);
    }
    return std::nullopt;
}

Assessment assessment_of(const std::vector<GrowthExam>& exams, Eye eye, const QDate& birthday)
{
    const std::optional<Rate> axl_rate =
        latest_rate(exams, [eye](const GrowthExam& exam) { return exam.axl_rate[eye]; });
    const std::optional<Rate> se_rate =
        latest_rate(exams, [eye](const GrowthExam& exam) { return exam.se_rate[eye]; });
    Figure mid_age;
    if (axl_rate) {
        const Figure from = age_in_years(birthday, axl_rate->from);
        const Figure to = age_in_years(birthday, axl_rate->to);
        if (from && to)
            mid_age = (*from + *to) / 2.0;
    }
    Assessment assessment = assess(axl_rate, mid_age, se_rate);
    // Two exams far enough apart among those that count lack the value;
    // only the exams before the birthday are, they do not count.
    const auto refine = [&exams](std::optional<Unassessed>& reason) {
        if (reason != Unassessed::no_exams_apart)
            return;
        if (has_exams_apart(exams, true))
            reason = Unassessed::value_missing;
        else if (has_exams_apart(exams, false))
            reason = Unassessed::before_birthday;
    };
    refine(assessment.axial_unassessed);
    refine(assessment.se_unassessed);
    return assessment;
}

} // namespace

std::optional<Age> completed_age(const QDate& birthday, const QDate& on)
{
    if (!birthday.isValid() || !on.isValid() || on < birthday)
        return std::nullopt;
    int months = (on.year() - birthday.year()) * 12 + (on.month() - birthday.month());
    // addMonths from the birthday itself, never step by step, so that a
    // birthday on the 31st comes back to the 31st after a short month.
    if (birthday.addMonths(months) > on)
        --months;
    return Age{months / 12, months % 12};
}

std::optional<double> age_in_years(const QDate& birthday, const QDate& on)
{
    if (!birthday.isValid() || !on.isValid() || on < birthday)
        return std::nullopt;
    return years_between(birthday, on);
}

// A rate is change × denominator / numerator of its years, in whole numbers
// (a change of at most two million units times at most 366 stays far below
// 2^53, so the products are exact in a double as well).
double Rate::per_year() const
{
    const Years years = years_of(from, to);
    return static_cast<double>(change * years.denominator)
        / (static_cast<double>(years.numerator) * MILLIONTHS_PER_UNIT);
}

long Rate::per_year_hundredths() const
{
    const Years years = years_of(from, to);
    const std::int64_t per_hundredth = MILLIONTHS_PER_UNIT / 100;
    return static_cast<long>(rounded_quotient(change * years.denominator, years.numerator * per_hundredth));
}

bool Rate::per_year_below(Millionths limit) const
{
    const Years years = years_of(from, to);
    return change * years.denominator < limit * years.numerator;
}

double reference_axial_length(double age)
{
    return REFERENCE_A - REFERENCE_B * std::exp(-REFERENCE_K * age);
}

double reference_axial_growth(double age)
{
    return REFERENCE_B * REFERENCE_K * std::exp(-REFERENCE_K * age);
}

Assessment assess(const std::optional<Rate>& axl_rate, const Figure& mid_age, const std::optional<Rate>& se_rate)
{
    Assessment assessment;
    assessment.axl_rate = axl_rate;
    assessment.mid_age = mid_age;
    assessment.se_rate = se_rate;
    if (!axl_rate)
        assessment.axial_unassessed = Unassessed::no_exams_apart;
    else if (!mid_age)
        assessment.axial_unassessed = Unassessed::no_birthday;
    else if (*mid_age < REFERENCE_FIRST_AGE || *mid_age > REFERENCE_LAST_AGE)
        assessment.axial_unassessed = Unassessed::outside_reference_age;
    else {
        assessment.reference_growth = reference_axial_growth(*mid_age);
        assessment.axial_fast = axl_rate->per_year() - *assessment.reference_growth > AXIAL_EXCESS_LIMIT;
    }
    if (se_rate)
        assessment.myopia_fast = se_rate->per_year_below(MYOPIC_SHIFT_LIMIT);
    else
        assessment.se_unassessed = Unassessed::no_exams_apart;
    return assessment;
}

GrowthReport growth_report(const QDate& birthday, const std::vector<Record>& records, const QDate& today)
{
    GrowthReport report;
    report.exams = ordered_exams(records, birthday);
    for (std::size_t i = 0; i < report.exams.size(); ++i) {
        for (const Eye eye : {RIGHT, LEFT}) {
            report.exams[i].axl_rate[eye] = rate_at(report.exams, i, &GrowthExam::axl_value, eye);
            report.exams[i].se_rate[eye] = rate_at(report.exams, i, &GrowthExam::se, eye);
        }
    }
    for (const Eye eye : {RIGHT, LEFT})
        report.assessment[eye] = assessment_of(report.exams, eye, birthday);

    const auto latest = std::find_if(report.exams.rbegin(), report.exams.rend(),
                                     [](const GrowthExam& exam) { return exam.date.isValid(); });
    if (latest != report.exams.rend()) {
        const bool warned = report.assessment[RIGHT].warns() || report.assessment[LEFT].warns();
        const QDate next = latest->date.addMonths(warned ? 3 : 6);
        report.next_check = NextCheck{next, next < today};
    }
    return report;
}
