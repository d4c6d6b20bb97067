#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// Reads a measurement as the user typed it. Accepts Unicode white space around
// the number, one ASCII sign, digits with an optional point (at least one digit
// on either side of it), an optional exponent (e or E, a sign, digits), single
// underscores between two digits, any Unicode decimal digit, and inf, infinity
// and nan in any letter case with an optional sign. Gives the correctly rounded
// double whatever the current locale, infinities and NaN included (the caller
// decides what it can chart), and nothing for any other text.
std::optional<double> parse_decimal(const QString& text);

// A finite number of that syntax exactly as typed: `digits` (ASCII, leading
// and trailing zeros kept) times ten to the power `exponent`, "-1.25" being
// 125 and -2. Nothing for inf, nan and every text parse_decimal refuses.
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};
std::optional<ExactDecimal> parse_exact_decimal(const QString& text);
