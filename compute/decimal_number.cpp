#include "compute/decimal_number.h"

#include <QChar>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace {

// The Unicode White_Space property, spelled out so that the set does not move
// with the Unicode tables of whichever Qt release the program is built with.
// U+200B and U+FEFF look blank but are format characters, not white space.
constexpr bool is_white_space(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
        || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The ASCII character a code point stands for in a number: white space becomes
// a blank, a decimal digit of any script its ASCII digit, ASCII stays itself.
// Only category Nd counts: QChar::digitValue alone would also read '²' or '①'.
// '\0' for a character that no number may contain.
char ascii_for(char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c);
    if (is_white_space(c))
        return ' ';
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

std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool equals_lower(std::string_view s, std::string_view lower)
{
    return s.size() == lower.size()
        && std::equal(s.begin(), s.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// inf, infinity and nan with an optional sign, in any letter case. A minus
// keeps its sign even on NaN, as a negated NaN does in arithmetic.
std::optional<double> special_value(std::string_view s)
{
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+'))
        s.remove_prefix(1);
    double value = 0.0;
    if (equals_lower(s, "inf") || equals_lower(s, "infinity"))
        value = std::numeric_limits<double>::infinity();
    else if (equals_lower(s, "nan"))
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

// Digits with an optional point and exponent. The point is taken out and the
// exponent shifted instead ("12.5e3" is handed on as "125e2"): strtod reads
// the point of the current locale, which may be a comma, but digits, sign and
// exponent mean the same in every locale, and strtod rounds correctly.
std::optional<double> decimal_value(std::string_view s)
{
    std::string c_text;
    std::size_t at = 0;
    if (at < s.size() && (s[at] == '+' || s[at] == '-'))
        c_text.push_back(s[at++]);
    const auto append = [&c_text](char d) { c_text.push_back(d); };
    const std::size_t whole = read_digits(s, at, append);
    std::size_t fraction = 0;
    if (at < s.size() && s[at] == '.')
        fraction = read_digits(s, ++at, append);
    if (whole + fraction == 0)
        return std::nullopt;
    const std::optional<std::int64_t> exponent = read_exponent(s, at);
    if (!exponent || at != s.size())
        return std::nullopt;

    char shifted[24];
    const std::int64_t value = *exponent - static_cast<std::int64_t>(fraction);
    const std::to_chars_result written = std::to_chars(std::begin(shifted), std::end(shifted), value);
    c_text.push_back('e');
    c_text.append(shifted, written.ptr);
    return std::strtod(c_text.c_str(), nullptr);
}

} // namespace

std::optional<double> parse_decimal(const QString& text)
{
    const std::optional<std::string> ascii = ascii_text(text);
    if (!ascii)
        return std::nullopt;
    const std::string_view number = trimmed(*ascii);
    if (const std::optional<double> word = special_value(number))
        return word;
    return decimal_value(number);
}
