#include "compute/decimal_number.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The ASCII character a code point stands for in a number: a decimal digit of
// any script its ASCII digit, ASCII itself. Only category Nd counts:
// QChar::digitValue alone would also read '²' or '①'. '\0' for a character
// that no number may contain, white space inside the text among them.
char ascii_for(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (QChar::category(c) == QChar::Number_DecimalDigit) {
        const int value = QChar::digitValue(c);
        if (value >= 0 && value <= 9)
            return static_cast<char>('0' + value);
    }
    return '\0';
}

// The text brought down to ASCII code point by code point (digits outside the
// Basic Multilingual Plane arrive as surrogate pairs), or nothing as soon as a
// character cannot be part of a number. A lone surrogate is such a character.
std::optional<std::string> ascii_text(const QString& text)
{
    std::string ascii;
    const QChar* const end = text.constEnd();
    for (const QChar* at = text.constBegin(); at != end; ++at) {
        char32_t c = at->unicode();
        if (at->isHighSurrogate() && at + 1 != end && at[1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(at[0], at[1]);
            ++at;
        }
        const char a = ascii_for(c);
        if (a == '\0')
            return std::nullopt;
        ascii.push_back(a);
    }
    return ascii;
}

// inf, infinity and nan with an optional sign, in any letter case. A minus
// keeps its sign even on NaN, as a negated NaN does in arithmetic. `s` holds
// ASCII only, so that no other script's letters can fold into these words.
std::optional<double> special_value(const QString& s)
{
    const bool negative = s.startsWith(QLatin1Char('-'));
    const QString word = negative || s.startsWith(QLatin1Char('+')) ? s.mid(1) : s;
    const auto is = [&word](const char* name) {
        return QString::compare(word, QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    double value = 0.0;
    if (is("inf") || is("infinity"))
        value = std::numeric_limits<double>::infinity();
    else if (is("nan"))
        value = std::numeric_limits<double>::quiet_NaN();
    else
        return std::nullopt;
    return negative ? std::copysign(value, -1.0) : value;
}

// Hands each digit of the run starting at `at` to `sink`, stepping over an
// underscore only where a digit stands on both sides of it; so a leading,
// trailing or doubled underscore, or one beside '.', 'e' or a sign, is left
// unread and fails the whole text. Returns the number of digits read.
template <typename Sink>
std::size_t read_digits(std::string_view s, std::size_t& at, Sink sink)
{
    std::size_t count = 0;
    while (at < s.size()) {
        if (is_ascii_digit(s[at])) {
            sink(s[at++]);
            ++count;
        } else if (s[at] == '_' && count > 0 && at + 1 < s.size() && is_ascii_digit(s[at + 1])) {
            ++at;
        } else {
            break;
        }
    }
    return count;
}

// The optional exponent: 0 when there is none, nothing when the letter comes
// without digits. Its size is capped far beyond the length any text can have,
// so that shifting it by the count of fraction digits still lands beyond the
// range of a double, where the true exponent would.
std::optional<std::int64_t> read_exponent(std::string_view s, std::size_t& at)
{
    if (at == s.size() || (s[at] != 'e' && s[at] != 'E'))
        return 0;
    ++at;
    const bool negative = at < s.size() && s[at] == '-';
    if (at < s.size() && (s[at] == '-' || s[at] == '+'))
        ++at;
    constexpr std::int64_t cap = 100'000'000'000'000'000;
    std::int64_t exponent = 0;
    const auto add = [&exponent](char d) {
        exponent = exponent < cap ? exponent * 10 + (d - '0') : cap;
    };
    if (read_digits(s, at, add) == 0)
        return std::nullopt;
    return negative ? -exponent : exponent;
}

// The double nearest to `c_text` (optional minus, digits, 'e', exponent), in
// every locale. Beyond the range of a double, std::from_chars leaves the value
// untouched; it is then an infinity when `at_least_one` (the value is known to
// be at least 1), zero otherwise, with the sign of the text either way.
std::optional<double> correctly_rounded(const std::string& c_text, bool negative, bool at_least_one)
{
    double value = 0.0;
    const char* const end = c_text.data() + c_text.size();
    const std::from_chars_result read = std::from_chars(c_text.data(), end, value);
    if (read.ec == std::errc::result_out_of_range) {
        value = at_least_one ? std::numeric_limits<double>::infinity() : 0.0;
        return negative ? -value : value;
    }
    if (read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return value;
}

// Digits with an optional point and exponent, read as sign, digits and a
// power of ten: the point is taken out and the exponent shifted instead
// ("12.5e3" is read as 125 and 2), so that the size of the value shows in the
// count of digits and the exponent alone.
std::optional<ExactDecimal> read_decimal(std::string_view s)
{
    ExactDecimal decimal;
    decimal.negative = !s.empty() && s.front() == '-';
    std::size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        ++at;
    const auto append = [&decimal](char d) { decimal.digits.push_back(d); };
    const std::size_t whole = read_digits(s, at, append);
    std::size_t fraction = 0;
    if (at < s.size() && s[at] == '.')
        fraction = read_digits(s, ++at, append);
    if (whole + fraction == 0)
        return std::nullopt;
    const std::optional<std::int64_t> exponent = read_exponent(s, at);
    if (!exponent || at != s.size())
        return std::nullopt;
    decimal.exponent = *exponent - static_cast<std::int64_t>(fraction);
    return decimal;
}

std::optional<double> decimal_value(const ExactDecimal& decimal)
{
    const std::string& digits = decimal.digits;
    const std::size_t leading_zeros = std::min(digits.find_first_not_of('0'), digits.size());
    const auto significant = static_cast<std::int64_t>(digits.size() - leading_zeros);
    std::string c_text = decimal.negative ? "-" : "";
    c_text += digits;
    char shifted_text[24];
    const std::to_chars_result written =
        std::to_chars(std::begin(shifted_text), std::end(shifted_text), decimal.exponent);
    c_text.push_back('e');
    c_text.append(shifted_text, written.ptr);

    // The digits make a whole number of `significant` digits: at least
    // 10^(significant - 1) and less than 10^significant before the shift.
    return correctly_rounded(c_text, decimal.negative, significant + decimal.exponent > 0);
}

} // namespace

std::optional<double> parse_decimal(const QString& text)
{
    // trimmed() strips what QChar::isSpace calls white space: the Unicode
    // White_Space set, the ideographic space U+3000 among it, and not the
    // format characters U+200B, U+FEFF or U+180E that merely look blank.
    const QString number = text.trimmed();
    const std::optional<std::string> ascii = ascii_text(number);
    if (!ascii)
        return std::nullopt;
    if (const std::optional<ExactDecimal> decimal = read_decimal(*ascii))
        return decimal_value(*decimal);
    return special_value(QString::fromLatin1(ascii->data(), static_cast<int>(ascii->size())));
}

std::optional<ExactDecimal> parse_exact_decimal(const QString& text)
{
    const std::optional<std::string> ascii = ascii_text(text.trimmed());
    return ascii ? read_decimal(*ascii) : std::nullopt;
}
