#include "compute/spherical_equivalent.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t SE_PLACES = 6;
constexpr std::int64_t MOST_PLACES = 1000;
// Room above the point for 2 * sphere + cylinder: at most 3 000 000.
constexpr std::int64_t WHOLE_DIGITS = 8;

// A magnitude as decimal digits, least significant first, the last `places`
// of them after the point.
using Digits = std::vector<int>;

std::int64_t places_after_point(const ExactDecimal& decimal)
{
    const std::size_t last = decimal.digits.find_last_not_of('0');
    if (last == std::string::npos)
        return 0;
    const auto trailing_zeros = static_cast<std::int64_t>(decimal.digits.size() - 1 - last);
    return std::max<std::int64_t>(0, -(decimal.exponent + trailing_zeros));
}

// The magnitude with `places` digits after the point, cut toward zero.
Digits fixed(const ExactDecimal& decimal, std::int64_t places)
{
    Digits digits(static_cast<std::size_t>(places + WHOLE_DIGITS), 0);
    const auto count = static_cast<std::int64_t>(decimal.digits.size());
    for (std::int64_t i = 0; i < count; ++i) {
        // The i-th digit from the right stands for 10^(exponent + i).
        const std::int64_t position = decimal.exponent + i + places;
        const int digit = decimal.digits[static_cast<std::size_t>(count - 1 - i)] - '0';
        if (position >= 0 && position < static_cast<std::int64_t>(digits.size()))
            digits[static_cast<std::size_t>(position)] = digit;
    }
    return digits;
}

Digits added(const Digits& a, const Digits& b)
{
    Digits sum(a.size(), 0);
    int carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int d = a[i] + b[i] + carry;
        sum[i] = d % 10;
        carry = d / 10;
    }
    return sum;
}

// a - b for a >= b.
Digits subtracted(const Digits& a, const Digits& b)
{
    Digits difference(a.size(), 0);
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = a[i] - b[i] - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[i] = d + 10 * borrow;
    }
    return difference;
}

bool less(const Digits& a, const Digits& b)
{
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

} // namespace

std::optional<Millionths> spherical_equivalent(const QString& sphere_text, const QString& cylinder_text)
{
    const std::optional<ExactDecimal> sphere = usable_decimal(sphere_text);
    const std::optional<ExactDecimal> cylinder = usable_decimal(cylinder_text);
    if (!sphere || !cylinder)
        return std::nullopt;
    const std::int64_t places = std::clamp(std::max(places_after_point(*sphere), places_after_point(*cylinder)),
                                           SE_PLACES, MOST_PLACES);

    // Twice the SE, 2 * sphere + cylinder, as a sign and a magnitude.
    const Digits sphere_digits = fixed(*sphere, places);
    const Digits twice_sphere = added(sphere_digits, sphere_digits);
    const Digits cylinder_digits = fixed(*cylinder, places);
    Digits twice;
    bool negative = sphere->negative;
    if (sphere->negative == cylinder->negative) {
        twice = added(twice_sphere, cylinder_digits);
    } else if (less(twice_sphere, cylinder_digits)) {
        twice = subtracted(cylinder_digits, twice_sphere);
        negative = cylinder->negative;
    } else {
        twice = subtracted(twice_sphere, cylinder_digits);
    }

    // Whole millionths of the SE, cut toward zero: twice the SE read to six
    // places, halved. Cutting never crosses the half hundredth that decides
    // the rounding shown, which lies on a whole millionth.
    std::int64_t twice_millionths = 0;
    for (std::size_t i = twice.size(); i-- > static_cast<std::size_t>(places - SE_PLACES);)
        twice_millionths = twice_millionths * 10 + twice[i];
    const Millionths magnitude = twice_millionths / 2;
    return negative ? -magnitude : magnitude;
}
