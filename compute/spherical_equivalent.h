#pragma once

#include <QString>

#include <optional>

// SE = sphere + cylinder / 2 in whole hundredths of a dioptre, worked out on
// the decimals exactly as typed (never on their nearest doubles, which would
// turn -1.255 into -1.25499...), a tie rounded away from zero: -1.13 and -0.25
// give -126. Nothing unless both texts are finite numbers of at most a
// million in size. Digits past the thousandth decimal place, which only an
// exponent or a thousand typed digits can reach, are dropped first.
std::optional<long> spherical_equivalent_hundredths(const QString& sphere, const QString& cylinder);
