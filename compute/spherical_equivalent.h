#pragma once

#include "compute/exact_figure.h"

#include <QString>

#include <optional>

// SE = sphere + cylinder / 2 in whole millionths of a dioptre, worked out on
// the decimals exactly as typed (never on their nearest doubles, which would
// turn -1.255 into -1.25499...), cut toward zero past the sixth decimal
// place: -1.13 and -0.25 give -1 255 000, which rounded_quotient shows as
// -1.26. Nothing unless both texts are usable numbers (exact_figure.h).
std::optional<Millionths> spherical_equivalent(const QString& sphere, const QString& cylinder);
