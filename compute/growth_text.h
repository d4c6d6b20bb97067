#pragma once

#include "compute/growth.h"

#include <QString>
#include <QStringList>

// The growth figures in the words and number forms shown to parents. Every
// number is rounded here, once, to whole hundredths, and written from them,
// so the texts do not depend on the locale.

// "8岁3个月", or "-" when the age is unknown.
QString age_text(const std::optional<Age>& age);

// Naked-eye acuity as typed; a five-point value of the standard log chart
// (GB/T 11533) also gets its printed decimal value: "4.8 (0.6)". "-" when
// missing or empty.
QString acuity_text(const std::optional<QString>& typed);

// A value as typed, or "-" when missing or empty.
QString typed_text(const std::optional<QString>& typed);

// Two decimals with a sign, "-1.50", "+0.25", "0.00", rounded half away
// from zero; "-" when unknown.
QString signed_text(const ExactFigure& value);
QString signed_rate_text(const std::optional<Rate>& rate);

// One line per eye: the verdict and the figures it rests on. It begins
// "未评估" with the reasons when nothing could be compared, and names what
// could not be compared when only one measure was.
QString assessment_line(const Assessment& assessment, Eye eye);

// What each verdict means in numbers, shown under the assessment.
extern const QString VERDICT_RULES;

// The next check date; when it has passed, OVERDUE is shown beside it.
QString next_check_text(const std::optional<NextCheck>& next_check);
extern const QString OVERDUE;

// One short line for each thing the figures lack and why: no usable
// birthday, exams dated before it (left out of the rates and verdicts), a
// sphere without its cylinder, a sphere
// or cylinder that is no usable number, exams without a date. Empty when
// nothing is missing.
QStringList gap_lines(const GrowthReport& report, const QDate& birthday, const QDate& today);
extern const QString BIRTHDAY_NEEDED;

// What the exam table's short headings and its rate columns mean.
extern const QString TABLE_NOTE;

// Every source the report relies on, in full.
QStringList reference_sources();

// The name of the reference curve, for chart legends.
extern const QString REFERENCE_CURVE_NAME;
// The line that always ends a report.
extern const QString DISCLAIMER;
