#include "compute/exact_figure.h"

#include <cmath>

namespace {

constexpr double LARGEST_FIGURE = 1e6;
constexpr std::int64_t PLACES = 6;

} // namespace

std::optional<ExactDecimal> usable_decimal(const QString& text)
{
    const std::optional<double> value = parse_decimal(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > LARGEST_FIGURE)
        return std::nullopt;
    return parse_exact_decimal(text);
}

std::optional<Millionths> exact_figure(const QString& text)
{
    const std::optional<ExactDecimal> decimal = usable_decimal(text);
    if (!decimal)
        return std::nullopt;
    // The i-th digit from the right stands for 10^(exponent + i); at most a
    // million in size, no digit that is not 0 stands above 10^6.
    Millionths magnitude = 0;
    const auto count = static_cast<std::int64_t>(decimal->digits.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t position = decimal->exponent + i + PLACES;
        if (position < 0)
            continue;
        const int digit = decimal->digits[static_cast<std::size_t>(count - 1 - i)] - '0';
        if (digit == 0)
            continue;
        Millionths weight = 1;
        for (std::int64_t p = 0; p < position; ++p)
            weight *= 10;
        magnitude += digit * weight;
    }
    return decimal->negative ? -magnitude : magnitude;
}

std::int64_t rounded_quotient(std::int64_t value, std::int64_t unit)
{
    const std::int64_t magnitude = value < 0 ? -value : value;
    std::int64_t quotient = magnitude / unit;
    if (2 * (magnitude % unit) >= unit)
        ++quotient;
    return value < 0 ? -quotient : quotient;
}
