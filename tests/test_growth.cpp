// The growth computation against cases worked out by hand: ages, spherical
// equivalent, yearly rates, the reference curve, the assessment and the next
// check date.
#include "compute/growth.h"
#include "compute/growth_text.h"
#include "store/child.h"
#include "store/date_formats.h"

#include <QtTest>

#include <cmath>
#include <initializer_list>
#include <utility>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

QDate day(const char* text)
{
    return QDate::fromString(QString::fromLatin1(text), DATE_FORMAT);
}

// A birthday as the callers hand it over: read from the child by the store.
QDate birthday_of(const std::optional<QString>& text)
{
    Child child;
    if (text)
        child.set("birthday", *text);
    return child.birthday();
}

Record record(Fields fields)
{
    Record result;
    for (const auto& [key, value] : fields)
        result.set_utf8(key, value);
    return result;
}

long hundredths(double value)
{
    return std::lround(value * 100.0);
}

// A rate from `from` to `to` of at most `per_year` in size: the change that
// gives it, cut toward zero to whole millionths.
Rate rate(const char* from, const char* to, double per_year)
{
    const Rate of_one = Rate{day(from), day(to), 1'000'000};
    return Rate{day(from), day(to), static_cast<Millionths>(per_year * 1e6 / of_one.per_year())};
}

// Exactly `per_year` a year: over four calendar years the change is four
// times the rate, which a decimal of thousandths gives in whole millionths.
Rate exact_rate(double per_year)
{
    return Rate{day("2019-01-10"), day("2023-01-10"), std::llround(per_year * 4e6)};
}

// What a figure shown as `text` ("-1.26", "+0.13") is as a double.
double shown_value(const QString& text)
{
    return text.toDouble();
}

} // namespace

class TestGrowth : public QObject {
    Q_OBJECT

private slots:
    void counts_completed_years_and_months_data();
    void counts_completed_years_and_months();
    void computes_the_spherical_equivalent_data();
    void computes_the_spherical_equivalent();
    void shows_acuity_with_its_log_chart_decimal_data();
    void shows_acuity_with_its_log_chart_decimal();
    void gives_rates_only_six_months_apart_data();
    void gives_rates_only_six_months_apart();
    void rates_a_child_seen_every_three_months();
    void orders_exams_by_date_with_undated_ones_last();
    void follows_the_reference_curve();
    void says_why_nothing_was_compared_data();
    void says_why_nothing_was_compared();
    void rates_and_verdicts_rest_on_the_exact_figures_data();
    void rates_and_verdicts_rest_on_the_exact_figures();
    void counts_a_year_between_exams_as_one_data();
    void counts_a_year_between_exams_as_one();
    void leaves_exams_before_the_birthday_out_data();
    void leaves_exams_before_the_birthday_out();
    void assesses_at_each_boundary_data();
    void assesses_at_each_boundary();
    void words_the_figures_an_assessment_rests_on();
    void leaves_the_axial_comparison_without_an_age();
    void sets_the_next_check_date_data();
    void sets_the_next_check_date();
};

void TestGrowth::counts_completed_years_and_months_data()
{
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same day of a later month") << "2015-06-15" << "2023-09-15" << "8岁3个月";
    QTest::newRow("the day before") << "2015-06-15" << "2023-09-14" << "8岁2个月";
    QTest::newRow("the birth day itself") << "2015-06-15" << "2015-06-15" << "0岁0个月";
    QTest::newRow("31st: last day of a leap February") << "2016-01-31" << "2016-02-29" << "0岁1个月";
    QTest::newRow("31st: the day before it") << "2016-01-31" << "2016-02-28" << "0岁0个月";
    QTest::newRow("31st: last day of a common February") << "2016-01-31" << "2017-02-28" << "1岁1个月";
    QTest::newRow("31st: back on the 31st after April") << "2015-03-31" << "2015-05-31" << "0岁2个月";
    QTest::newRow("31st: last day of April") << "2015-03-31" << "2015-04-30" << "0岁1个月";
    QTest::newRow("31st: the day before April ends") << "2015-03-31" << "2015-04-29" << "0岁0个月";
    QTest::newRow("leap day: 02-28 of a common year") << "2016-02-29" << "2017-02-28" << "1岁0个月";
    QTest::newRow("leap day: the day before") << "2016-02-29" << "2017-02-27" << "0岁11个月";
    QTest::newRow("leap day: next leap day") << "2016-02-29" << "2020-02-29" << "4岁0个月";
    QTest::newRow("leap day: 02-28 of a leap year") << "2016-02-29" << "2020-02-28" << "3岁11个月";
    QTest::newRow("across a year end") << "2015-12-31" << "2016-01-31" << "0岁1个月";
    QTest::newRow("a day short of 8 years") << "2015-12-31" << "2023-12-30" << "7岁11个月";
    QTest::newRow("exam before birth") << "2015-06-15" << "2015-06-14" << "-";
    QTest::newRow("no birthday") << "" << "2023-09-15" << "-";
    QTest::newRow("birthday not a date") << "2015/06/15" << "2023-09-15" << "-";
}

void TestGrowth::counts_completed_years_and_months()
{
    QFETCH(QString, birthday);
    QFETCH(QString, on);
    QFETCH(QString, expected);

    const QDate born = QDate::fromString(birthday, DATE_FORMAT);
    const QDate exam = QDate::fromString(on, DATE_FORMAT);
    QCOMPARE(age_text(completed_age(born, exam)), expected);
    // The age a report shows at an exam is the same one.
    const GrowthReport report = growth_report(birthday_of(birthday), {record({{"date", qPrintable(on)}})}, exam);
    QCOMPARE(age_text(report.exams.at(0).age), expected);
}

void TestGrowth::computes_the_spherical_equivalent_data()
{
    QTest::addColumn<QString>("sphere");
    QTest::addColumn<QString>("cylinder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both negative") << "-1.25" << "-0.50" << "-1.50";
    QTest::newRow("the form's example") << "+0.50" << "-3.00" << "-1.00";
    QTest::newRow("hyperopic") << "+0.25" << "0" << "+0.25";
    QTest::newRow("zero has no sign") << "0.00" << "0.00" << "0.00";
    QTest::newRow("an eighth rounds away from zero") << "-1.00" << "-0.25" << "-1.13";
    QTest::newRow("full-width digits") << "-１.００" << "-0.50" << "-1.25";
    QTest::newRow("cylinder empty") << "-1.00" << "" << "-";
    QTest::newRow("sphere unreadable") << "-1.0O" << "-0.50" << "-";
    QTest::newRow("sphere not finite") << "-inf" << "-0.50" << "-";
    QTest::newRow("sphere beyond any eye") << "-1e300" << "-0.50" << "-";
    QTest::newRow("a million still counts") << "-1e6" << "0" << "-1000000.00";
    QTest::newRow("a million each") << "1e6" << "1e6" << "+1500000.00";

    // Decimal ties: exactly halfway between two hundredths, rounded away from
    // zero. Their nearest doubles lie just inside, so arithmetic on doubles
    // rounds them toward zero.
    QTest::newRow("tie -1.255") << "-1.13" << "-0.25" << "-1.26";
    QTest::newRow("tie +0.505") << "+1.13" << "-1.25" << "+0.51";
    QTest::newRow("tie -1.005") << "-0.38" << "-1.25" << "-1.01";
    QTest::newRow("tie +1.005") << "+0.38" << "+1.25" << "+1.01";
    QTest::newRow("tie -2.005") << "-2.13" << "+0.25" << "-2.01";
    QTest::newRow("tie +2.675") << "+2.55" << "+0.25" << "+2.68";
    QTest::newRow("tie -0.005 from the cylinder alone") << "0" << "-0.01" << "-0.01";
    QTest::newRow("tie +0.005 typed") << "0.005" << "0" << "+0.01";
    QTest::newRow("tie with an exponent") << "-113e-2" << "-2.5E-1" << "-1.26";
    QTest::newRow("tie with underscores") << "-1.1_3" << "-0.2_5" << "-1.26";
    QTest::newRow("tie with full-width digits") << "-１.１３" << "-０.２５" << "-1.26";
    QTest::newRow("tie with white space") << "\u3000-1.13 " << " -0.25\t" << "-1.26";
    QTest::newRow("just below a tie") << "-1.12" << "-0.25" << "-1.25";
    QTest::newRow("just below a tie, far out")
        << "0.0049999999999999999999" << "0" << "0.00";
    QTest::newRow("a tie reached far past a double's digits")
        << "0.0049999999999999999999" << "0.0000000000000000000002" << "+0.01";
    QTest::newRow("negative zero") << "-0.00" << "-0" << "0.00";
    QTest::newRow("opposite signs cancel") << "+0.50" << "-1.00" << "0.00";
    QTest::newRow("the cylinder outweighs the sphere") << "+0.25" << "-1.01" << "-0.26";
}

void TestGrowth::computes_the_spherical_equivalent()
{
    QFETCH(QString, sphere);
    QFETCH(QString, cylinder);
    QFETCH(QString, expected);

    const Record exam = record({{"date", "2023-05-01"},
                                {"sphere_right", qPrintable(sphere)},
                                {"cylinder_right", qPrintable(cylinder)},
                                {"sphere_left", qPrintable(sphere)}});
    const GrowthReport report = growth_report(day("2015-01-01"), {exam}, day("2023-05-01"));
    QCOMPARE(signed_text(report.exams.at(0).se[RIGHT]), expected);
    // The left cylinder is missing altogether: not computed.
    QCOMPARE(signed_text(report.exams.at(0).se[LEFT]), QStringLiteral("-"));
}

void TestGrowth::shows_acuity_with_its_log_chart_decimal_data()
{
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("expected");

    const char* const decimals[] = {"0.1", "0.12", "0.15", "0.2", "0.25", "0.3", "0.4",
                                    "0.5", "0.6",  "0.8",  "1.0", "1.2",  "1.5", "2.0"};
    for (int tenths = 40; tenths <= 53; ++tenths) {
        const QString typed = QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
        QTest::newRow(qPrintable(typed)) << std::optional<QString>(typed)
                                         << typed + QStringLiteral(" (") + decimals[tenths - 40] + ")";
    }
    QTest::newRow("trailing zero kept as typed") << std::optional<QString>("4.80") << "4.80 (0.6)";
    QTest::newRow("spaces kept as typed") << std::optional<QString>(" 4.8") << " 4.8 (0.6)";
    QTest::newRow("beyond the chart") << std::optional<QString>("5.4") << "5.4";
    QTest::newRow("below the chart") << std::optional<QString>("3.9") << "3.9";
    QTest::newRow("between two lines") << std::optional<QString>("4.85") << "4.85";
    QTest::newRow("already decimal") << std::optional<QString>("0.6") << "0.6";
    QTest::newRow("unreadable") << std::optional<QString>("4.8-") << "4.8-";
    QTest::newRow("empty") << std::optional<QString>("") << "-";
    QTest::newRow("missing") << std::optional<QString>() << "-";
}

void TestGrowth::shows_acuity_with_its_log_chart_decimal()
{
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, expected);
    QCOMPARE(acuity_text(typed), expected);
}

void TestGrowth::gives_rates_only_six_months_apart_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("axl_rate");
    QTest::addColumn<QString>("se_rate");

    // Axial length 23.00 -> 23.10 mm, SE -1.00 -> -1.50 D.
    // Rates count calendar years and the days left in days of the following
    // year. 212 of 365 days: 0.10 * 365 / 212 = 0.1722; -0.50 * 365 / 212 = -0.8608.
    QTest::newRow("5 months: left out") << "2023-01-10" << "2023-06-10" << "-" << "-";
    QTest::newRow("7 months: given") << "2023-01-10" << "2023-08-10" << "+0.17" << "-0.86";
    // 181 of 365 days: 0.10 * 365 / 181 = 0.2017; -0.50 * 365 / 181 = -1.0083.
    QTest::newRow("6 months to the month end: given") << "2023-01-31" << "2023-07-31" << "+0.20" << "-1.01";
    QTest::newRow("a day short of 6 months") << "2023-01-31" << "2023-07-30" << "-" << "-";
    // 182 of the 366 days from 2023-08-31, the later one on a leap day:
    // 0.10 * 366 / 182 = 0.2011; -0.50 * 366 / 182 = -1.0055.
    QTest::newRow("6 months to a leap day") << "2023-08-31" << "2024-02-29" << "+0.20" << "-1.01";
}

void TestGrowth::gives_rates_only_six_months_apart()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, axl_rate);
    QFETCH(QString, se_rate);

    // Entered newest first, as the form stores them.
    const std::vector<Record> records = {
        record({{"date", qPrintable(to)}, {"axl_right", "23.10"}, {"sphere_right", "-1.50"}, {"cylinder_right", "0"}}),
        record({{"date", qPrintable(from)}, {"axl_right", "23.00"}, {"sphere_right", "-1.00"}, {"cylinder_right", "0"}}),
    };
    const GrowthReport report = growth_report(day("2014-01-01"), records, day("2024-06-01"));
    QCOMPARE(report.exams.at(0).date_text, from);
    QCOMPARE(signed_rate_text(report.exams.at(0).axl_rate[RIGHT]), QStringLiteral("-"));
    QCOMPARE(signed_rate_text(report.exams.at(1).axl_rate[RIGHT]), axl_rate);
    QCOMPARE(signed_rate_text(report.exams.at(1).se_rate[RIGHT]), se_rate);
    QCOMPARE(signed_rate_text(report.exams.at(1).axl_rate[LEFT]), QStringLiteral("-"));
}

void TestGrowth::rates_a_child_seen_every_three_months()
{
    // Each exam is compared with the latest one at least 6 months before it.
    const std::vector<Record> records = {
        record({{"date", "2023-10-01"}, {"axl_left", "23.30"}}),
        record({{"date", "2023-07-01"}, {"axl_left", "23.10"}}),
        record({{"date", "2023-04-01"}, {"axl_left", "23.05"}}),
        record({{"date", "2023-01-01"}, {"axl_left", "23.00"}}),
    };
    const GrowthReport report = growth_report(day("2014-01-01"), records, day("2023-10-01"));
    QStringList rates;
    for (const GrowthExam& exam : report.exams)
        rates << signed_rate_text(exam.axl_rate[LEFT]);
    // 01-01 -> 07-01: 181 of 365 days, 0.10 * 365 / 181 = 0.2017.
    // 04-01 -> 10-01: 183 of 366 days (a leap day follows), 0.25 * 366 / 183 = 0.50.
    QCOMPARE(rates, QStringList({"-", "-", "+0.20", "+0.50"}));
    QCOMPARE(report.assessment[LEFT].axl_rate->from, day("2023-04-01"));
}

void TestGrowth::orders_exams_by_date_with_undated_ones_last()
{
    const std::vector<Record> records = {
        record({{"date", "2023-05-01"}, {"time", "10:00"}, {"notes", "b"}}),
        record({{"notes", "no date"}}),
        record({{"date", "2023/01/01"}, {"notes", "not a date"}}),
        record({{"date", "2023-05-01"}, {"time", "09:00"}, {"notes", "a"}}),
        record({{"date", "2022-01-01"}, {"notes", "first"}}),
    };
    const GrowthReport report = growth_report(day("2014-01-01"), records, day("2023-06-01"));
    QStringList dates;
    for (const GrowthExam& exam : report.exams)
        dates << exam.date_text;
    QCOMPARE(dates, QStringList({"2022-01-01", "2023-05-01", "2023-05-01", "", "2023/01/01"}));
    QCOMPARE(report.exams.at(1).date, day("2023-05-01"));
    QVERIFY(!report.exams.at(4).date.isValid());
    // The next check counts from the latest dated exam.
    QCOMPARE(report.next_check->date, day("2023-11-01"));
}

void TestGrowth::follows_the_reference_curve()
{
    // 23.68938 - 6.912471 e^(-0.3322147 age): e^-1.99329 = 0.13625, e^-2.98993
    // = 0.05029, e^-3.98658 = 0.01856.
    QCOMPARE(hundredths(reference_axial_length(6)), 2275L);
    QCOMPARE(hundredths(reference_axial_length(9)), 2334L);
    QCOMPARE(hundredths(reference_axial_length(12)), 2356L);
    // Its slope 6.912471 * 0.3322147 e^(-0.3322147 age) = 2.29643 e^(...).
    QCOMPARE(hundredths(reference_axial_growth(6)), 31L);
    QCOMPARE(hundredths(reference_axial_growth(9)), 12L);
    QCOMPARE(hundredths(reference_axial_growth(11)), 6L);
}

// Decimal cases where a figure rounded first, or worked out in doubles,
// would show another rate or give another verdict than the exact one: the
// SE exact as typed, the rate exact over the days between, rounded once.
void TestGrowth::rates_and_verdicts_rest_on_the_exact_figures_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("earlier"); // right sphere, cylinder, axial length
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<QString>("se_rate");
    QTest::addColumn<QString>("axl_rate");
    QTest::addColumn<bool>("myopia_fast");
    QTest::addColumn<bool>("axial_fast");

    // +0.125 to -0.125 in 187 of 365 days is -0.4880 D a year. Shown first as
    // +0.13 and -0.13, it would be -0.5075: "-0.51" and a warning.
    QTest::newRow("+0.125 to -0.125 in 187 days") << "2023-01-01" << "2023-07-07" << QStringList{"+0.25", "-0.25", ""}
                                                 << QStringList{"0", "-0.25", ""} << "-0.49" << "-" << false << false;
    // The same a year apart: -0.25, where the shown figures give -0.26.
    QTest::newRow("two ties of opposite sign, a year apart") << "2022-09-01" << "2023-09-01" << QStringList{"+0.25", "-0.25", ""}
                                                            << QStringList{"0", "-0.25", ""} << "-0.25" << "-" << false << false;
    // -1.005 to -1.51 in a year: -0.505 a year, shown as -0.51, warns; from
    // -1.01 it would be exactly -0.50 and within.
    QTest::newRow("-1.005 to -1.51 in a year") << "2022-09-01" << "2023-09-01" << QStringList{"-0.38", "-1.25", ""}
                                              << QStringList{"-1.51", "0", ""} << "-0.51" << "-" << true << false;
    // A day later, 1 + 1/366 years, the same change is -0.5036 a year: shown
    // as -0.50, and beyond the line all the same; from -1.01 it would be -0.4986.
    QTest::newRow("beyond -0.50 though shown as -0.50") << "2022-09-01" << "2023-09-02" << QStringList{"-0.38", "-1.25", ""}
                                                       << QStringList{"-1.51", "0", ""} << "-0.50" << "-" << true << false;
    // -1.82 over four years is exactly -0.455 a year, which rounds away from
    // zero; in doubles it comes out as -0.45499..., "-0.45".
    QTest::newRow("a rate exactly halfway") << "2019-09-01" << "2023-09-01" << QStringList{"-1.00", "0", ""}
                                           << QStringList{"-2.82", "0", ""} << "-0.46" << "-" << false << false;
    // 23.00 to 23.45 mm in 2 years and a day is 0.2247 mm a year; halfway, at
    // 9.0007 years old, the reference grows 0.1155: 0.109 more, a warning. In
    // hundredths, 0.22 less 0.12, it would be exactly 0.10 and none.
    QTest::newRow("axial growth 0.109 above the reference") << "2022-01-01" << "2024-01-02" << QStringList{"", "", "23.00"}
                                                           << QStringList{"", "", "23.45"} << "-" << "+0.22" << false << true;
}

void TestGrowth::rates_and_verdicts_rest_on_the_exact_figures()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, earlier);
    QFETCH(QStringList, later);
    QFETCH(QString, se_rate);
    QFETCH(QString, axl_rate);
    QFETCH(bool, myopia_fast);
    QFETCH(bool, axial_fast);

    const auto exam = [](const QString& date, const QStringList& values) {
        Record result = record({{"date", qPrintable(date)}});
        const char* const keys[] = {"sphere_right", "cylinder_right", "axl_right"};
        for (int i = 0; i < 3; ++i) {
            if (!values[i].isEmpty())
                result.set(keys[i], values[i]);
        }
        return result;
    };
    const GrowthReport report = growth_report(day("2014-01-01"), {exam(to, later), exam(from, earlier)}, day("2024-06-01"));
    const GrowthExam& first = report.exams.at(0);
    const GrowthExam& last = report.exams.at(1);
    QCOMPARE(signed_rate_text(last.se_rate[RIGHT]), se_rate);
    QCOMPARE(signed_rate_text(last.axl_rate[RIGHT]), axl_rate);
    const Assessment& right = report.assessment[RIGHT];
    QCOMPARE(right.myopia_fast, myopia_fast);
    QCOMPARE(right.axial_fast, axial_fast);
    QCOMPARE(report.assessment[RIGHT].warns(), myopia_fast || axial_fast);
    const QString line = assessment_line(right, RIGHT);
    QCOMPARE(line.contains(QStringLiteral("近视进展较快")), myopia_fast);
    QCOMPARE(line.contains(QStringLiteral("眼轴增长快于同龄非近视儿童")), axial_fast);
    if (last.se_rate[RIGHT])
        QVERIFY2(line.contains(QStringLiteral("等效球镜一年变化 %1 D").arg(se_rate)), qPrintable(line));

    // Each row is one that the figures as shown, worked out in doubles and
    // judged in hundredths, would get wrong.
    const auto hundredths_of = [](const QString& shown) { return std::lround(shown.toDouble() * 100.0); };
    // The same span of years, whichever figures are compared over it.
    const auto years_of = [](const Rate& rate) { return static_cast<double>(rate.change) / 1e6 / rate.per_year(); };
    bool rounding_first_differs = false;
    if (last.se_rate[RIGHT]) {
        const double change = shown_value(signed_text(last.se[RIGHT])) - shown_value(signed_text(first.se[RIGHT]));
        const long rounded_first = std::lround(change / years_of(*last.se_rate[RIGHT]) * 100.0);
        rounding_first_differs = rounded_first != hundredths_of(se_rate) || (rounded_first < -50) != myopia_fast;
    }
    if (last.axl_rate[RIGHT]) {
        const double change = later[2].toDouble() - earlier[2].toDouble();
        const long rounded_first = std::lround(change / years_of(*last.axl_rate[RIGHT]) * 100.0);
        const long reference = std::lround(*right.reference_growth * 100.0);
        rounding_first_differs = rounded_first != hundredths_of(axl_rate) || (rounded_first - reference > 10) != axial_fast;
    }
    QVERIFY(rounding_first_differs);
}

// Exams on the same day of the year a year apart are one year apart, leap
// day or not: a change of exactly 0.50 D is 0.50 D a year, and within. The
// days beyond whole years count in days of the year that follows them.
void TestGrowth::counts_a_year_between_exams_as_one_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("later_sphere"); // from -1.00, cylinder 0
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("warns");
    QTest::newRow("a year of 365 days") << "2024-09-01" << "2025-09-01" << "-1.50" << "-0.50" << false;
    QTest::newRow("a year of 366 days") << "2023-09-01" << "2024-09-01" << "-1.50" << "-0.50" << false;
    QTest::newRow("from a leap day") << "2024-02-29" << "2025-02-28" << "-1.50" << "-0.50" << false;
    QTest::newRow("two years") << "2022-09-01" << "2024-09-01" << "-2.00" << "-0.50" << false;
    QTest::newRow("a year and a quarter more") << "2024-09-01" << "2025-09-01" << "-1.75" << "-0.75" << true;
    // One year and 184 of the 365 days from 2024-03-01: -0.75 / 1.5041.
    QTest::newRow("a year and a half") << "2023-03-01" << "2024-09-01" << "-1.75" << "-0.50" << false;
    QTest::newRow("a day short of a year") << "2024-09-01" << "2025-08-31" << "-1.50" << "-0.50" << true;
}

void TestGrowth::counts_a_year_between_exams_as_one()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, later_sphere);
    QFETCH(QString, rate);
    QFETCH(bool, warns);
    Record later = record({{"date", qPrintable(to)}, {"cylinder_right", "0"}});
    later.set("sphere_right", later_sphere);
    const GrowthReport report =
        growth_report(day("2014-01-01"),
                      {later, record({{"date", qPrintable(from)}, {"sphere_right", "-1.00"}, {"cylinder_right", "0"}})},
                      day("2025-12-01"));
    QCOMPARE(signed_rate_text(report.exams.at(1).se_rate[RIGHT]), rate);
    QCOMPARE(report.assessment[RIGHT].myopia_fast, warns);
}

// An exam dated before the birthday rests on a date or a birthday typed
// wrong: it gets no age, takes part in no rate and no verdict, and the line
// that flags it says so.
void TestGrowth::leaves_exams_before_the_birthday_out_data()
{
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("right_line");
    QTest::addColumn<QStringList>("rates"); // SE a year at each exam, oldest first
    QTest::addColumn<QString>("gap");

    // Born 2013-01-01: both exams count; -1.00 to -2.00 in a year warns.
    QTest::newRow("both after the birthday")
        << "2013-01-01"
        << "右眼：近视进展较快，眼轴未评估（相隔6个月以上的两次检查缺少眼轴数值）。等效球镜一年变化 -1.00 D（2022-03-01 至 2023-03-01）"
        << QStringList{"-", "-1.00"} << QString();
    // Born 2022-06-01: the first exam no longer counts, nothing is compared.
    QTest::newRow("the first before the birthday")
        << "2022-06-01" << "右眼：未评估：检查日期早于出生日期，请核对出生日期" << QStringList{"-", "-"}
        << "有 1 次检查早于出生日期（2022-06-01），这些检查没有年龄，也不计入年变化和评估，请核对出生日期。";
    QTest::newRow("both before the birthday")
        << "2023-06-01" << "右眼：未评估：检查日期早于出生日期，请核对出生日期" << QStringList{"-", "-"}
        << "有 2 次检查早于出生日期（2023-06-01），这些检查没有年龄，也不计入年变化和评估，请核对出生日期。";
}

void TestGrowth::leaves_exams_before_the_birthday_out()
{
    QFETCH(QString, birthday);
    QFETCH(QString, right_line);
    QFETCH(QStringList, rates);
    QFETCH(QString, gap);
    const std::vector<Record> records = {
        record({{"date", "2023-03-01"}, {"sphere_right", "-2.00"}, {"cylinder_right", "0"}}),
        record({{"date", "2022-03-01"}, {"sphere_right", "-1.00"}, {"cylinder_right", "0"}}),
    };
    const GrowthReport report = growth_report(birthday_of(birthday), records, day("2024-01-01"));
    QStringList shown;
    for (const GrowthExam& exam : report.exams)
        shown << signed_rate_text(exam.se_rate[RIGHT]);
    QCOMPARE(shown, rates);
    QCOMPARE(assessment_line(report.assessment[RIGHT], RIGHT), right_line);
    const QStringList gaps = gap_lines(report, birthday_of(birthday), day("2024-01-01"));
    QCOMPARE(gaps.join(QLatin1Char('\n')), gap);
}

void TestGrowth::assesses_at_each_boundary_data()
{
    QTest::addColumn<double>("axl_per_year");
    QTest::addColumn<double>("mid_age");
    QTest::addColumn<double>("se_per_year");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<bool>("warns");

    const QString within = QStringLiteral("变化在参考范围内");
    const QString axial = QStringLiteral("眼轴增长快于同龄非近视儿童");
    const QString myopia = QStringLiteral("近视进展较快");
    // At 9 the reference grows 0.11549 mm a year: up to 0.21549 is within,
    // though shown as 0.22 beside 0.12.
    QTest::newRow("axial 0.0999 above") << 0.2154 << 9.0 << 0.0 << within << false;
    QTest::newRow("axial 0.1000 above, rounded to 0.22") << 0.2155 << 9.0 << 0.0 << axial << true;
    QTest::newRow("axial 0.11 above") << 0.23 << 9.0 << 0.0 << axial << true;
    // At 6 the reference grows 0.31288 mm a year.
    QTest::newRow("axial at 6, 0.0999 above") << 0.4128 << 6.0 << 0.0 << within << false;
    QTest::newRow("axial at 6, 0.1000 above") << 0.4129 << 6.0 << 0.0 << axial << true;
    QTest::newRow("SE -0.50 a year") << 0.0 << 9.0 << -0.50 << within << false;
    QTest::newRow("SE -0.501 a year") << 0.0 << 9.0 << -0.501 << myopia << true;
    QTest::newRow("SE -0.51 a year") << 0.0 << 9.0 << -0.51 << myopia << true;
    QTest::newRow("SE +0.60 a year") << 0.0 << 9.0 << 0.60 << within << false;
    QTest::newRow("both") << 0.30 << 9.0 << -0.75 << axial + "，" + myopia << true;
    // Outside 6-18 the curve is not used at all, and the line says so.
    QTest::newRow("axial fast at 5.9")
        << 1.0 << 5.9 << 0.0 << "等效球镜变化在参考范围内，眼轴未评估（年龄不在眼轴参考适用的6-18岁之间）" << false;
    QTest::newRow("axial fast at 18.1")
        << 1.0 << 18.1 << -0.75 << myopia + "，眼轴未评估（年龄不在眼轴参考适用的6-18岁之间）" << true;
}

void TestGrowth::assesses_at_each_boundary()
{
    QFETCH(double, axl_per_year);
    QFETCH(double, mid_age);
    QFETCH(double, se_per_year);
    QFETCH(QString, verdict);
    QFETCH(bool, warns);

    const Assessment assessment = assess(exact_rate(axl_per_year), mid_age, exact_rate(se_per_year));
    QCOMPARE(assessment.warns(), warns);
    const QString line = assessment_line(assessment, RIGHT);
    QVERIFY2(line.startsWith(QStringLiteral("右眼：") + verdict + QStringLiteral("。")), qPrintable(line));
}

void TestGrowth::words_the_figures_an_assessment_rests_on()
{
    const Assessment axial_only = assess(rate("2023-01-10", "2023-08-10", 0.23), 9.0, std::nullopt);
    QCOMPARE(assessment_line(axial_only, RIGHT),
             QStringLiteral("右眼：眼轴增长快于同龄非近视儿童，等效球镜未评估（没有相隔6个月以上的两次检查）。"
                            "眼轴一年增长 0.23 mm（同龄非近视儿童约 0.12 mm，2023-01-10 至 2023-08-10）"));

    const Assessment both = assess(rate("2022-03-01", "2023-03-01", 0.13), 12.25, rate("2022-09-01", "2023-03-01", -0.5));
    QCOMPARE(assessment_line(both, LEFT),
             QStringLiteral("左眼：变化在参考范围内。眼轴一年增长 0.13 mm（同龄非近视儿童约 0.04 mm，2022-03-01 至 "
                            "2023-03-01）；等效球镜一年变化 -0.50 D（2022-09-01 至 2023-03-01）"));

    // Too young for the reference and no SE: nothing was compared.
    const Assessment too_young = assess(rate("2018-01-01", "2019-01-01", 0.5), 4.5, std::nullopt);
    QCOMPARE(assessment_line(too_young, RIGHT),
             QStringLiteral("右眼：未评估：年龄不在眼轴参考适用的6-18岁之间；没有相隔6个月以上的两次检查。"
                            "眼轴一年增长 0.50 mm（2018-01-01 至 2019-01-01）"));

    // A shrinking eye is a change, not a growth.
    const Assessment shrinking = assess(rate("2022-03-01", "2023-03-01", -0.04), 12.25, std::nullopt);
    QVERIFY2(assessment_line(shrinking, RIGHT).contains(QStringLiteral("眼轴一年变化 -0.04 mm")),
             qPrintable(assessment_line(shrinking, RIGHT)));

    QCOMPARE(assessment_line(assess(std::nullopt, std::nullopt, std::nullopt), LEFT),
             QStringLiteral("左眼：未评估：没有相隔6个月以上的两次检查"));
}

// Whatever was not compared, the line begins "未评估" with the reason, and
// never with the reassurance "变化在参考范围内".
void TestGrowth::says_why_nothing_was_compared_data()
{
    QTest::addColumn<std::optional<QString>>("birthday");
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("earlier_axial");
    QTest::addColumn<QString>("earlier_sphere");
    QTest::addColumn<QString>("right_line");

    const std::optional<QString> none;
    // The later exam: 2023-09-01, axial 24.10, sphere -2.00, cylinder -0.50.
    QTest::newRow("no birthday, no SE")
        << none << "2022-09-01" << "23.50" << ""
        << "右眼：未评估：没有出生日期，眼轴无法与同龄参考比较；相隔6个月以上的两次检查缺少等效球镜数值。"
           "眼轴一年增长 0.60 mm（2022-09-01 至 2023-09-01）";
    QTest::newRow("a birthday that is no date")
        << std::optional<QString>(QStringLiteral("2013-02-30")) << "2022-09-01" << "23.50" << ""
        << "右眼：未评估：没有出生日期，眼轴无法与同龄参考比较；相隔6个月以上的两次检查缺少等效球镜数值。"
           "眼轴一年增长 0.60 mm（2022-09-01 至 2023-09-01）";
    // The earlier exam is dated before the birthday: it counts for nothing.
    QTest::newRow("exams before the birthday")
        << std::optional<QString>(QStringLiteral("2023-09-01")) << "2022-09-01" << "23.50" << "-1.00"
        << "右眼：未评估：检查日期早于出生日期，请核对出生日期";
    QTest::newRow("age outside 6-18")
        << std::optional<QString>(QStringLiteral("2019-01-01")) << "2022-09-01" << "23.50" << ""
        << "右眼：未评估：年龄不在眼轴参考适用的6-18岁之间；相隔6个月以上的两次检查缺少等效球镜数值。"
           "眼轴一年增长 0.60 mm（2022-09-01 至 2023-09-01）";
    QTest::newRow("five months apart")
        << std::optional<QString>(QStringLiteral("2013-09-01")) << "2023-04-01" << "23.50" << "-1.00"
        << "右眼：未评估：没有相隔6个月以上的两次检查";
    QTest::newRow("values missing")
        << std::optional<QString>(QStringLiteral("2013-09-01")) << "2022-09-01" << "" << ""
        << "右眼：未评估：相隔6个月以上的两次检查缺少眼轴和等效球镜数值";
    QTest::newRow("no birthday, SE within")
        << none << "2022-09-01" << "23.50" << "-1.75"
        << "右眼：等效球镜变化在参考范围内，眼轴未评估（没有出生日期，眼轴无法与同龄参考比较）。"
           "眼轴一年增长 0.60 mm（2022-09-01 至 2023-09-01）；等效球镜一年变化 -0.25 D（2022-09-01 至 2023-09-01）";
}

void TestGrowth::says_why_nothing_was_compared()
{
    QFETCH(std::optional<QString>, birthday);
    QFETCH(QString, earlier);
    QFETCH(QString, earlier_axial);
    QFETCH(QString, earlier_sphere);
    QFETCH(QString, right_line);

    Record first = record({{"date", qPrintable(earlier)}, {"cylinder_right", "-0.50"}});
    if (!earlier_axial.isEmpty())
        first.set("axl_right", earlier_axial);
    if (!earlier_sphere.isEmpty())
        first.set("sphere_right", earlier_sphere);
    const std::vector<Record> records = {
        record({{"date", "2023-09-01"}, {"axl_right", "24.10"}, {"sphere_right", "-2.00"}, {"cylinder_right", "-0.50"}}),
        first,
    };
    const GrowthReport report = growth_report(birthday_of(birthday), records, day("2023-09-01"));
    const QString line = assessment_line(report.assessment[RIGHT], RIGHT);
    QCOMPARE(line, right_line);
    QVERIFY(!line.startsWith(QStringLiteral("右眼：变化在参考范围内")));
}

void TestGrowth::leaves_the_axial_comparison_without_an_age()
{
    // 2022-09-01 -> 2023-09-01: one year; 0.60 mm and -1.00 D.
    const std::vector<Record> records = {
        record({{"date", "2023-09-01"}, {"axl_right", "24.10"}, {"sphere_right", "-2.00"}, {"cylinder_right", "-0.50"}}),
        record({{"date", "2022-09-01"}, {"axl_right", "23.50"}, {"sphere_right", "-1.00"}, {"cylinder_right", "-0.50"}}),
    };
    const GrowthReport report = growth_report(QDate(), records, day("2023-09-01"));
    const Assessment& right = report.assessment[RIGHT];
    QVERIFY(!right.mid_age);
    QVERIFY(!right.axial_fast);
    QVERIFY(right.myopia_fast);
    QCOMPARE(assessment_line(right, RIGHT),
             QStringLiteral("右眼：近视进展较快，眼轴未评估（没有出生日期，眼轴无法与同龄参考比较）。眼轴一年增长 0.60 mm"
                            "（2022-09-01 至 2023-09-01）；等效球镜一年变化 -1.00 D（2022-09-01 至 2023-09-01）"));
    // The same records with a birthday: the child is 3287 and 3652 days old,
    // 9.4990 years halfway; the reference grows 2.29643 e^-3.15571 = 0.0978
    // mm a year there, so 0.60 is fast.
    const GrowthReport dated = growth_report(day("2013-09-01"), records, day("2023-09-01"));
    QVERIFY(dated.assessment[RIGHT].axial_fast);
    QCOMPARE(hundredths(*dated.assessment[RIGHT].reference_growth), 10L);
}

void TestGrowth::sets_the_next_check_date_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("earlier_sphere");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("expected");

    const QString overdue = QStringLiteral(" overdue");
    // One exam only: nothing warns, so six months on.
    QTest::newRow("6 months, across the year end") << "" << "2023-08-15" << "" << "2023-09-01"
                                                  << "建议下次检查日期: 2024-02-15";
    QTest::newRow("6 months to a leap day") << "" << "2023-08-31" << "" << "2023-09-01"
                                           << "建议下次检查日期: 2024-02-29";
    QTest::newRow("on the date itself") << "" << "2023-08-15" << "" << "2024-02-15"
                                       << "建议下次检查日期: 2024-02-15";
    QTest::newRow("the day after") << "" << "2023-08-15" << "" << "2024-02-16"
                                  << "建议下次检查日期: 2024-02-15" + overdue;
    // SE -1.00 -> -2.00 over 184 days: -1.98 D a year warns, so three months.
    QTest::newRow("3 months after a warning, across the year end")
        << "2023-04-30" << "2023-10-31" << "-1.00" << "2023-11-01" << "建议下次检查日期: 2024-01-31";
    // SE -1.75 -> -2.00 over 184 of 366 days: -0.4973, shown -0.50 D a year, does not warn.
    QTest::newRow("6 months when nothing warns")
        << "2023-04-30" << "2023-10-31" << "-1.75" << "2023-11-01" << "建议下次检查日期: 2024-04-30";
    QTest::newRow("no dated exam") << "" << "" << "" << "2023-11-01" << "建议下次检查日期: -（没有带日期的检查记录）";
}

void TestGrowth::sets_the_next_check_date()
{
    QFETCH(QString, earlier);
    QFETCH(QString, latest);
    QFETCH(QString, earlier_sphere);
    QFETCH(QString, today);
    QFETCH(QString, expected);

    std::vector<Record> records;
    if (!latest.isEmpty())
        records.push_back(record({{"date", qPrintable(latest)}, {"sphere_right", "-2.00"}, {"cylinder_right", "0"}}));
    else
        records.push_back(record({{"notes", "undated"}}));
    if (!earlier.isEmpty()) {
        records.push_back(record(
            {{"date", qPrintable(earlier)}, {"sphere_right", qPrintable(earlier_sphere)}, {"cylinder_right", "0"}}));
    }
    const GrowthReport report = growth_report(day("2014-01-01"), records, day(qPrintable(today)));
    const bool overdue = report.next_check && report.next_check->overdue;
    QCOMPARE(next_check_text(report.next_check) + (overdue ? QStringLiteral(" overdue") : QString()), expected);
}

QTEST_GUILESS_MAIN(TestGrowth)
#include "test_growth.moc"
