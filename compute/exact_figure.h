#pragma once

#include "compute/decimal_number.h"

#include <QString>

#include <cstdint>
#include <optional>

// A measure as typed, held exactly in whole millionths of its unit (mm or D),
// so that whatever is worked out from it is rounded once, where it is shown.
using Millionths = std::int64_t;
constexpr Millionths MILLIONTHS_PER_UNIT = 1'000'000;

// `text` read with the analysis tab's number syntax (decimal_number.h), when
// it is a finite number of at most a million in size: no eye measure comes
// near that, and the sums and rates of larger ones would overflow.
std::optional<ExactDecimal> usable_decimal(const QString& text);

// The value of a usable `text` in millionths. Digits past the sixth decimal
// place, which only an exponent or a long run of typed digits reaches, are
// cut toward zero.
std::optional<Millionths> exact_figure(const QString& text);

// `value` / `unit` (a positive unit), rounded half away from zero:
// rounded_quotient(-1'255'000, 10'000) is -126.
std::int64_t rounded_quotient(std::int64_t value, std::int64_t unit);
