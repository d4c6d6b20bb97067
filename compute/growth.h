#pragma once

#include "compute/exact_figure.h"
#include "store/record_manager.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// How a child's eyes change over the exams: ages, spherical equivalent, yearly
// rates, the comparison with references and the next check date, as plain
// values (growth_text.h words them).

enum Eye { RIGHT = 0, LEFT = 1 };
template <typename T> using PerEye = std::array<T, 2>;
using Figure = std::optional<double>;
using ExactFigure = std::optional<Millionths>;

// Completed years and months: a month is complete on the same day of a later
// month, or on that month's last day when it is shorter (born 01-31: one month
// on 02-28/29; born 02-29: one year on 02-28 of a common year).
struct Age {
    int years = 0;
    int months = 0;
};
std::optional<Age> completed_age(const QDate& birthday, const QDate& on);
// The same span in years as a real number (days / 365.25), for rates and charts.
std::optional<double> age_in_years(const QDate& birthday, const QDate& on);

// Mean axial length of non-myopic East Asian children in mm, and its growth in
// mm per year (Yii, Ophthalmic Physiol Opt 2023). Fitted for ages 6 to 18.
double reference_axial_length(double age);
double reference_axial_growth(double age);
constexpr double REFERENCE_FIRST_AGE = 6.0;
constexpr double REFERENCE_LAST_AGE = 18.0;

// A change per year since the latest earlier exam at least six months back,
// held exactly: `change` over the years between, counted in calendar years
// and the days left over in days of the year that follows (from 2024-09-01
// to 2025-09-01 is one year, to 2025-12-01 is 1 + 91/365). It is rounded
// once, where it is shown, and compared with every threshold as it is.
struct Rate {
    QDate from, to;
    Millionths change = 0; // the later value less the earlier one

    // The nearest double of the exact rate, for charts and for comparing it
    // with the curve of the reference.
    double per_year() const;
    // The exact rate in hundredths, rounded half away from zero.
    long per_year_hundredths() const;
    // Whether the exact rate is below `limit` millionths a year.
    bool per_year_below(Millionths limit) const;
};

struct GrowthExam {
    QString date_text;              // as stored; empty when missing
    QDate date;                     // invalid when missing or not "yyyy-MM-dd"
    std::optional<Age> age;
    Figure age_years;
    PerEye<std::optional<QString>> naked; // as typed; nothing when missing
    PerEye<std::optional<QString>> axl;
    bool before_birthday = false;   // dated before a usable birthday: left out of rates and verdicts
    PerEye<ExactFigure> se, axl_value; // exact as typed (spherical_equivalent.h, exact_figure.h)
    PerEye<bool> se_lacks_cylinder; // a sphere is there but the cylinder is blank
    PerEye<bool> se_unreadable;     // both are filled in, but one is not a usable number
    PerEye<std::optional<Rate>> axl_rate, se_rate;
};

// Why a measure was not compared with its reference.
enum class Unassessed {
    no_exams_apart,       // no two dated exams six months apart or more
    value_missing,        // there are, but one of them lacks the value
    no_birthday,          // the axial reference needs an age
    before_birthday,      // there are only counting exams dated before the birthday
    outside_reference_age // the age halfway lies outside 6-18
};

// One eye's latest rates, and what they say against the references.
struct Assessment {
    std::optional<Rate> axl_rate;
    Figure mid_age;                 // age halfway through the axial interval
    Figure reference_growth;        // at mid_age, when that lies in 6-18
    std::optional<Rate> se_rate;
    bool axial_fast = false;        // more than AXIAL_EXCESS_LIMIT above the reference
    bool myopia_fast = false;       // SE changing by less than MYOPIC_SHIFT_LIMIT a year
    std::optional<Unassessed> axial_unassessed; // set exactly when there is no reference_growth
    std::optional<Unassessed> se_unassessed;    // set exactly when there is no se_rate
    bool warns() const { return axial_fast || myopia_fast; }
};

struct NextCheck { QDate date; bool overdue = false; }; // latest exam + 6 (3 on a warning) months

// The thresholds of the two warnings: an axial growth more than 0.10 mm a
// year above the reference's, an SE that moves more than 0.50 D a year
// toward myopia.
constexpr double AXIAL_EXCESS_LIMIT = 0.10;
constexpr Millionths MYOPIC_SHIFT_LIMIT = -500'000;

// The verdicts on the exact rates, never on the figures as rounded for
// display. Without a rate the reason given is no_exams_apart, without an age
// no_birthday; the growth report tells them apart from value_missing and
// before_birthday.
Assessment assess(const std::optional<Rate>& axl_rate, const Figure& mid_age, const std::optional<Rate>& se_rate);

struct GrowthReport {
    std::vector<GrowthExam> exams;  // in the order of ExamOrder (exam_order.h)
    PerEye<Assessment> assessment;
    std::optional<NextCheck> next_check;
};

// `birthday` is the child's as the store reads it (Child::birthday()); when
// it is invalid, nothing that needs an age is computed. `today` decides
// whether the next check is overdue.
GrowthReport growth_report(const QDate& birthday, const std::vector<Record>& records, const QDate& today);
