#pragma once

#include <QString>

#include <optional>

// Reads a measurement as the user typed it. Accepts Unicode white space around
// the number, one ASCII sign, digits with an optional point (at least one digit
// on either side of it), an optional exponent (e or E, a sign, digits), single
// underscores between two digits, any Unicode decimal digit, and inf, infinity
// and nan in any letter case with an optional sign. Gives the correctly rounded
// double whatever the current locale, infinities and NaN included (the caller
// decides what it can chart), and nothing for any other text.
std::optional<double> parse_decimal(const QString& text);
