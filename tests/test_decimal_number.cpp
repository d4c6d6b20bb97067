#include "compute/decimal_number.h"

#include <QLocale>
#include <QtTest>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

using Expected = std::optional<double>;
Q_DECLARE_METATYPE(Expected)

namespace {

const Expected missing = std::nullopt;
constexpr double infinity = std::numeric_limits<double>::infinity();
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double negative_not_a_number = std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0);

void row(const char* name, const QString& text, const Expected& expected)
{
    QTest::newRow(name) << text << expected;
}

// Exact comparison: QCOMPARE on doubles is fuzzy, but a value one unit in the
// last place off is a rounding fault here, and -0 or -nan must keep its sign.
bool same(const Expected& actual, const Expected& expected)
{
    if (!actual || !expected)
        return !actual && !expected;
    if (std::signbit(*actual) != std::signbit(*expected))
        return false;
    if (std::isnan(*expected))
        return std::isnan(*actual);
    return *actual == *expected;
}

QString describe(const Expected& value)
{
    if (!value)
        return QStringLiteral("missing");
    return (std::signbit(*value) ? QStringLiteral("-") : QStringLiteral("+"))
        + QString::number(std::fabs(*value), 'g', 17);
}

void check(const QString& text, const Expected& expected)
{
    const Expected actual = parse_decimal(text);
    QVERIFY2(same(actual, expected),
             qPrintable(QStringLiteral("\"%1\": got %2, expected %3")
                            .arg(text, describe(actual), describe(expected))));
}

// Puts a decimal-comma locale in force for the C library and for Qt while it
// lives, and brings back the earlier ones afterwards.
class CommaLocale {
public:
    CommaLocale()
        : c_previous_(std::setlocale(LC_NUMERIC, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                 "ru_RU.UTF-8", "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_NUMERIC, name)) {
                active_ = true;
                break;
            }
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, c_previous_.constData());
        QLocale::setDefault(qt_previous_);
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

private:
    const QByteArray c_previous_;
    const QLocale qt_previous_;
    bool active_ = false;
};

// The Unicode White_Space property outside ASCII, as of Unicode 13.
constexpr char32_t WHITE_SPACE[] = {0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                    0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F,
                                    0x3000};

bool is_white_space(char32_t c)
{
    return std::find(std::begin(WHITE_SPACE), std::end(WHITE_SPACE), c) != std::end(WHITE_SPACE);
}

// A text that strtod and the reader both take: a sign, digits with a point
// somewhere and an exponent, of every length up to far beyond what a double
// holds, so that rounding, subnormals, overflow and underflow all occur.
std::string random_number(std::mt19937_64& random)
{
    const auto below = [&random](std::uint64_t n) { return static_cast<int>(random() % n); };
    std::string text = below(3) == 0 ? "-" : below(2) == 0 ? "+" : "";
    const int digits = below(4) == 0 ? 1 + below(800) : 1 + below(25);
    const int point = below(digits + 1);
    for (int i = 0; i < digits; ++i) {
        if (i == point && below(2) == 0)
            text.push_back('.');
        // Runs of one digit lead to the halfway cases.
        text.push_back(static_cast<char>('0' + (below(3) == 0 ? 9 * below(2) : below(10))));
    }
    if (below(2) == 0)
        text += "e" + std::to_string(below(1400) - 700);
    return text;
}

// strtod in the C locale, which reads the point as a point.
double c_strtod(const std::string& text)
{
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    const double value = std::strtod(text.c_str(), nullptr);
    std::setlocale(LC_NUMERIC, previous.constData());
    return value;
}

} // namespace

class TestDecimalNumber : public QObject {
    Q_OBJECT
private slots:
    void reads_plain_numbers_data();
    void reads_plain_numbers();
    void reads_around_white_space_data();
    void reads_around_white_space();
    void reads_underscores_between_digits_data();
    void reads_underscores_between_digits();
    void reads_digits_of_any_script_data();
    void reads_digits_of_any_script();
    void reads_words_for_non_finite_values_data();
    void reads_words_for_non_finite_values();
    void rounds_correctly_data();
    void rounds_correctly();
    void refuses_other_text_data();
    void refuses_other_text();
    void ignores_a_decimal_comma_locale_data();
    void ignores_a_decimal_comma_locale();
    void trims_exactly_the_unicode_white_space();
    void reads_what_strtod_reads();
};

void TestDecimalNumber::reads_plain_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("acuity", QStringLiteral("4.6"), 4.6);
    row("decimal acuity", QStringLiteral("0.8"), 0.8);
    row("integer", QStringLiteral("12"), 12.0);
    row("zero", QStringLiteral("0"), 0.0);
    row("negative zero", QStringLiteral("-0"), -0.0);
    row("negative sphere", QStringLiteral("-1.25"), -1.25);
    row("plus sign", QStringLiteral("+0.75"), 0.75);
    row("no whole digits", QStringLiteral(".5"), 0.5);
    row("no fraction digits", QStringLiteral("5."), 5.0);
    row("sign and point only before digits", QStringLiteral("-.5"), -0.5);
    row("leading zeros", QStringLiteral("0023.50"), 23.5);
    row("exponent", QStringLiteral("1e3"), 1000.0);
    row("capital exponent", QStringLiteral("1E3"), 1000.0);
    row("negative exponent", QStringLiteral("1.5e-3"), 0.0015);
    row("signed exponent", QStringLiteral("2.5E+2"), 250.0);
    row("point then exponent", QStringLiteral("1.e5"), 100000.0);
    row("zero exponent", QStringLiteral("7e-0"), 7.0);
    row("overflow", QStringLiteral("1e999"), infinity);
    row("negative overflow", QStringLiteral("-1e999"), -infinity);
    row("underflow", QStringLiteral("1e-999"), 0.0);
    row("negative underflow", QStringLiteral("-1e-999"), -0.0);
    row("exponent beyond any integer", QStringLiteral("1e99999999999999999999999"), infinity);
    row("negative exponent beyond any integer", QStringLiteral("1e-99999999999999999999999"), 0.0);
    row("zero with huge exponent", QStringLiteral("0e99999999999999999999"), 0.0);
    row("many fraction digits offset a huge exponent",
        QStringLiteral("0.0000000000000000000000000000000000000001e40"), 1.0);
    row("long text", QStringLiteral("000000000000000000000000000000000000000004.6"), 4.6);
}

void TestDecimalNumber::reads_plain_numbers()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::reads_around_white_space_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("blanks", QStringLiteral("  4.6  "), 4.6);
    row("tab and line feed", QStringLiteral("\t4.6\n"), 4.6);
    row("vertical tab, form feed, carriage return", QStringLiteral("\v\f\r4.6\r\n"), 4.6);
    row("ideographic space", QStringLiteral("\u3000" "4.6" "\u3000"), 4.6);
    row("no-break space", QStringLiteral("\u00a0" "4.6"), 4.6);
    row("next line", QStringLiteral("\u0085" "4.6"), 4.6);
    row("line separator", QStringLiteral("4.6" "\u2028"), 4.6);
    row("paragraph separator", QStringLiteral("\u2029" "4.6"), 4.6);
    row("en quad and hair space", QStringLiteral("\u2000" "4.6" "\u200a"), 4.6);
    row("ogham space mark", QStringLiteral("\u1680" "4.6"), 4.6);
    row("narrow no-break and math space", QStringLiteral("\u202f" "4.6" "\u205f"), 4.6);
    row("around a word", QStringLiteral("\u3000" "inf "), infinity);
    row("zero-width space", QStringLiteral("\u200b" "4.6"), missing);
    row("byte order mark", QStringLiteral("\ufeff" "4.6"), missing);
    row("mongolian vowel separator", QStringLiteral("\u180e" "4.6"), missing);
    row("file separator", QStringLiteral("\x1c" "4.6"), missing);
    row("unit separator", QStringLiteral("4.6" "\x1f"), missing);
    row("inside the number", QStringLiteral("4. 6"), missing);
    row("between sign and digits", QStringLiteral("- 1"), missing);
    row("before the exponent", QStringLiteral("1 e5"), missing);
    row("empty", QStringLiteral(""), missing);
    row("blank only", QStringLiteral("   "), missing);
    row("ideographic space only", QStringLiteral("\u3000"), missing);
    row("tab and line feed only", QStringLiteral("\t\n"), missing);
}

void TestDecimalNumber::reads_around_white_space()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::reads_underscores_between_digits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("thousands", QStringLiteral("1_000"), 1000.0);
    row("in every part", QStringLiteral("1_2.3_4e5_6"), 1.234e57);
    row("in the exponent", QStringLiteral("1e1_0"), 1e10);
    row("inside white space", QStringLiteral(" 1_0 "), 10.0);
    row("doubled", QStringLiteral("1__0"), missing);
    row("leading", QStringLiteral("_1"), missing);
    row("trailing", QStringLiteral("1_"), missing);
    row("before the point", QStringLiteral("1_.5"), missing);
    row("after the point", QStringLiteral("1._5"), missing);
    row("before the exponent", QStringLiteral("1_e5"), missing);
    row("after the exponent letter", QStringLiteral("1e_5"), missing);
    row("after the exponent sign", QStringLiteral("1e+_5"), missing);
    row("after the sign", QStringLiteral("-_1"), missing);
    row("next to white space", QStringLiteral("1 _0"), missing);
    row("alone", QStringLiteral("_"), missing);
    row("in a word", QStringLiteral("in_f"), missing);
}

void TestDecimalNumber::reads_underscores_between_digits()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::reads_digits_of_any_script_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("full-width digits, ASCII point", QStringLiteral("\uff14.\uff16"), 4.6);
    row("full-width full stop", QStringLiteral("\uff14\uff0e\uff16"), missing);
    row("arabic-indic", QStringLiteral("\u0664.\u0666"), 4.6);
    row("extended arabic-indic", QStringLiteral("-\u06f1.\u06f2\u06f5"), -1.25);
    row("devanagari", QStringLiteral("\u096a.\u096c"), 4.6);
    row("mixed scripts", QStringLiteral("4.\u0666" "5"), 4.65);
    row("underscore between arabic-indic digits", QStringLiteral("\u0661_\u0662"), 12.0);
    row("full-width exponent digits", QStringLiteral("1e\uff12"), 100.0);
    row("mathematical bold digits", QStringLiteral("\U0001D7D2.\U0001D7D4"), 4.6);
    row("mathematical bold zero", QStringLiteral("\U0001D7CE"), 0.0);
    row("mathematical monospace digit in exponent", QStringLiteral("1e\U0001D7F8"), 100.0);
    row("lone high surrogate", QString(QChar(0xD835)) + QStringLiteral("4"), missing);
    row("lone low surrogate", QStringLiteral("4") + QString(QChar(0xDFD2)), missing);
    row("superscript two", QStringLiteral("\u00b2"), missing);
    row("number with superscript", QStringLiteral("4\u00b2"), missing);
    row("circled one", QStringLiteral("\u2460"), missing);
    row("roman numeral", QStringLiteral("\u2163"), missing);
    row("chinese numeral", QStringLiteral("\u56db"), missing);
}

void TestDecimalNumber::reads_digits_of_any_script()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::reads_words_for_non_finite_values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("inf", QStringLiteral("inf"), infinity);
    row("negative inf", QStringLiteral("-inf"), -infinity);
    row("signed capital inf", QStringLiteral("+INF"), infinity);
    row("infinity", QStringLiteral("Infinity"), infinity);
    row("negative mixed-case infinity", QStringLiteral("-iNfInItY"), -infinity);
    row("nan", QStringLiteral("nan"), not_a_number);
    row("negative nan", QStringLiteral("-NaN"), negative_not_a_number);
    row("signed nan", QStringLiteral("+nAN"), not_a_number);
    row("truncated infinity", QStringLiteral("infinit"), missing);
    row("overlong infinity", QStringLiteral("infinityy"), missing);
    row("abbreviation", QStringLiteral("in"), missing);
    row("nan with payload", QStringLiteral("nan(1)"), missing);
    row("split word", QStringLiteral("in f"), missing);
    row("two signs", QStringLiteral("+-inf"), missing);
    row("full-width letters", QStringLiteral("\uff49\uff4e\uff46"), missing);
    row("infinity sign", QStringLiteral("\u221e"), missing);
    row("number and word", QStringLiteral("1inf"), missing);
}

void TestDecimalNumber::reads_words_for_non_finite_values()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::rounds_correctly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("one tenth", QStringLiteral("0.1"), 0.1);
    row("exact value of one tenth",
        QStringLiteral("0.1000000000000000055511151231257827021181583404541015625"), 0.1);
    row("halfway above 2^53, ties down to even", QStringLiteral("9007199254740993"), 9007199254740992.0);
    row("halfway above 2^53, ties up to even", QStringLiteral("9007199254740995"), 9007199254740996.0);
    row("exactly halfway above one",
        QStringLiteral("1.00000000000000011102230246251565404236316680908203125"), 1.0);
    row("just above halfway above one",
        QStringLiteral("1.000000000000000111022302462515654042363166809082031250001"),
        1.0000000000000002);
    row("many digits before the point",
        QStringLiteral("123456789012345678901234567890.5"), 1.2345678901234568e29);
    row("famous slow case", QStringLiteral("2.2250738585072011e-308"), 2.2250738585072011e-308);
    row("largest double", QStringLiteral("1.7976931348623157e308"), 1.7976931348623157e308);
    row("just past the largest double", QStringLiteral("1.7976931348623159e308"), infinity);
    row("smallest subnormal", QStringLiteral("4.9e-324"), 4.9406564584124654e-324);
    row("rounds up to the smallest subnormal", QStringLiteral("3e-324"), 4.9406564584124654e-324);
    row("rounds down to zero", QStringLiteral("2e-324"), 0.0);
}

void TestDecimalNumber::rounds_correctly()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::refuses_other_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("decimal comma", QStringLiteral("4,6"), missing);
    row("thousands comma", QStringLiteral("1,000"), missing);
    row("two acuities with a slash", QStringLiteral("4.6/4.8"), missing);
    row("two numbers with a blank", QStringLiteral("4.6 4.8"), missing);
    row("full-width minus", QStringLiteral("\uff0d" "1"), missing);
    row("full-width plus", QStringLiteral("\uff0b" "1"), missing);
    row("minus sign", QStringLiteral("\u2212" "1"), missing);
    row("two signs", QStringLiteral("+-1"), missing);
    row("doubled minus", QStringLiteral("--1"), missing);
    row("sign only", QStringLiteral("-"), missing);
    row("point only", QStringLiteral("."), missing);
    row("sign and point", QStringLiteral("-."), missing);
    row("two points", QStringLiteral("1.2.3"), missing);
    row("doubled point", QStringLiteral("1..2"), missing);
    row("exponent without digits", QStringLiteral("1e"), missing);
    row("exponent sign without digits", QStringLiteral("1e+"), missing);
    row("exponent without mantissa", QStringLiteral("e5"), missing);
    row("point and exponent without digits", QStringLiteral(".e5"), missing);
    row("fractional exponent", QStringLiteral("1e5.5"), missing);
    row("hexadecimal", QStringLiteral("0x10"), missing);
    row("trailing letter", QStringLiteral("4.6a"), missing);
    row("leading letter", QStringLiteral("a4.6"), missing);
    row("unit", QStringLiteral("24.5mm"), missing);
    row("diopter suffix", QStringLiteral("-1.25D"), missing);
    row("percent", QStringLiteral("50%"), missing);
    row("nul character", QStringLiteral("4") + QString(QChar(0)), missing);
    row("chinese text", QStringLiteral("\u672a\u6d4b"), missing);
}

void TestDecimalNumber::refuses_other_text()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    check(text, expected);
}

void TestDecimalNumber::ignores_a_decimal_comma_locale_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Expected>("expected");
    row("point", QStringLiteral("4.6"), 4.6);
    row("comma", QStringLiteral("4,6"), missing);
    row("point and exponent", QStringLiteral("-1.25e-1"), -0.125);
    row("underscores and point", QStringLiteral("1_000.5"), 1000.5);
    row("no whole digits", QStringLiteral(".5"), 0.5);
    row("exactly halfway above one",
        QStringLiteral("1.00000000000000011102230246251565404236316680908203125"), 1.0);
}

void TestDecimalNumber::ignores_a_decimal_comma_locale()
{
    QFETCH(QString, text);
    QFETCH(Expected, expected);
    const CommaLocale comma;
    if (!comma.active())
        QSKIP("no locale with a decimal comma is installed");
    QCOMPARE(*std::localeconv()->decimal_point, ',');
    check(text, expected);
}

// Over every code point beyond ASCII: the blanks trimmed are exactly the
// White_Space set, whatever Unicode tables the Qt in use has.
void TestDecimalNumber::trims_exactly_the_unicode_white_space()
{
    QStringList wrong;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        // Built by hand: fromUcs4 would drop U+FEFF as a byte-order mark.
        const QChar pair[] = {QChar(QChar::highSurrogate(c)), QChar(QChar::lowSurrogate(c))};
        const QString blank = QChar::requiresSurrogates(c) ? QString(pair, 2) : QString(QChar(static_cast<char16_t>(c)));
        const bool trimmed = parse_decimal(blank + QLatin1Char('1')) == 1.0
            && parse_decimal(QLatin1Char('1') + blank) == 1.0;
        if (trimmed != is_white_space(c))
            wrong.append(QString::number(c, 16));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("U+") + wrong.join(QStringLiteral(", U+"))));
}

// Correctly rounded, as strtod is, on texts of every size, with overflow to
// an infinity and underflow to zero keeping the sign.
void TestDecimalNumber::reads_what_strtod_reads()
{
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 20000; ++i) {
        const std::string text = random_number(random);
        const Expected value = parse_decimal(QString::fromStdString(text));
        const double expected = c_strtod(text);
        QVERIFY2(value && std::memcmp(&*value, &expected, sizeof expected) == 0,
                 qPrintable(QStringLiteral("\"%1\": got %2, strtod %3")
                                .arg(QString::fromStdString(text), describe(value), describe(expected))));
    }
}

QTEST_GUILESS_MAIN(TestDecimalNumber)
#include "test_decimal_number.moc"
