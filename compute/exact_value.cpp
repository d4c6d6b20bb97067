#include "compute/exact_value.h"

#include "compute/decimal_number.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LARGEST_FIGURE = 1e6;
constexpr std::int64_t MOST_PLACES = 1000;
// Days per year are 365.25, so a yearly rate is a change times 36525 / (100 days).
constexpr int DAYS_PER_YEAR_HUNDREDFOLD = 36525;

using Digits = std::vector<int>;

std::int64_t places_after_point(const ExactDecimal& decimal)
{
    const std::size_t last = decimal.digits.find_last_not_of('0');
    if (last == std::string::npos)
        return 0;
    const auto trailing_zeros = static_cast<std::int64_t>(decimal.digits.size() - 1 - last);
    return std::clamp<std::int64_t>(-(decimal.exponent + trailing_zeros), 0, MOST_PLACES);
}

// The magnitude with `places` digits after the point, cut toward zero.
Digits fixed(const ExactDecimal& decimal, std::int64_t places)
{
    Digits digits;
    const auto count = static_cast<std::int64_t>(decimal.digits.size());
    for (std::int64_t i = 0; i < count; ++i) {
        // The i-th digit from the right stands for 10^(exponent + i).
        const std::int64_t position = decimal.exponent + i + places;
        if (position < 0)
            continue;
        if (position >= static_cast<std::int64_t>(digits.size()))
            digits.resize(static_cast<std::size_t>(position + 1), 0);
        digits[static_cast<std::size_t>(position)] = decimal.digits[static_cast<std::size_t>(count - 1 - i)] - '0';
    }
    return digits;
}

void trim(Digits& digits)
{
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
}

int digit(const Digits& digits, std::size_t i)
{
    return i < digits.size() ? digits[i] : 0;
}

Digits added(const Digits& a, const Digits& b)
{
    Digits sum(std::max(a.size(), b.size()) + 1, 0);
    int carry = 0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        const int d = digit(a, i) + digit(b, i) + carry;
        sum[i] = d % 10;
        carry = d / 10;
    }
    trim(sum);
    return sum;
}

// a - b for a >= b.
Digits subtracted(const Digits& a, const Digits& b)
{
    Digits difference(a.size(), 0);
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = a[i] - digit(b, i) - borrow;
        borrow = d < 0 ? 1 : 0;
        difference[i] = d + 10 * borrow;
    }
    trim(difference);
    return difference;
}

bool less(Digits a, Digits b)
{
    trim(a);
    trim(b);
    if (a.size() != b.size())
        return a.size() < b.size();
    return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

Digits times(const Digits& digits, int factor)
{
    Digits product;
    product.reserve(digits.size() + 6);
    std::int64_t carry = 0;
    for (const int d : digits) {
        const std::int64_t value = std::int64_t{d} * factor + carry;
        product.push_back(static_cast<int>(value % 10));
        carry = value / 10;
    }
    for (; carry > 0; carry /= 10)
        product.push_back(static_cast<int>(carry % 10));
    trim(product);
    return product;
}

std::optional<ExactDecimal> usable(const QString& text)
{
    const std::optional<double> value = parse_decimal(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > LARGEST_FIGURE)
        return std::nullopt;
    return parse_exact_decimal(text);
}

} // namespace

std::optional<ExactValue> ExactValue::measure(const QString& text)
{
    const std::optional<ExactDecimal> decimal = usable(text);
    if (!decimal)
        return std::nullopt;
    ExactValue value;
    value.places_ = static_cast<int>(places_after_point(*decimal));
    value.digits_ = fixed(*decimal, value.places_);
    trim(value.digits_);
    value.negative_ = decimal->negative && !value.digits_.empty();
    return value;
}

std::optional<ExactValue> ExactValue::spherical_equivalent(const QString& sphere_text, const QString& cylinder_text)
{
    const std::optional<ExactValue> sphere = measure(sphere_text);
    std::optional<ExactValue> half_cylinder = measure(cylinder_text);
    if (!sphere || !half_cylinder)
        return std::nullopt;
    // c / 2 = 5c / 10: five times the digits, one more of them after the point.
    half_cylinder->digits_ = times(half_cylinder->digits_, 5);
    ++half_cylinder->places_;
    return signed_sum(*sphere, *half_cylinder);
}

ExactValue ExactValue::aligned(const ExactValue& value, int places)
{
    ExactValue shifted = value;
    shifted.digits_.insert(shifted.digits_.begin(), static_cast<std::size_t>(places - value.places_), 0);
    shifted.places_ = places;
    trim(shifted.digits_);
    return shifted;
}

ExactValue ExactValue::signed_sum(const ExactValue& a_value, const ExactValue& b_value)
{
    const int places = std::max(a_value.places_, b_value.places_);
    const ExactValue a = aligned(a_value, places);
    const ExactValue b = aligned(b_value, places);
    ExactValue sum;
    sum.places_ = places;
    if (a.negative_ == b.negative_) {
        sum.digits_ = added(a.digits_, b.digits_);
        sum.negative_ = a.negative_;
    } else if (less(a.digits_, b.digits_)) {
        sum.digits_ = subtracted(b.digits_, a.digits_);
        sum.negative_ = b.negative_;
    } else {
        sum.digits_ = subtracted(a.digits_, b.digits_);
        sum.negative_ = a.negative_;
    }
    sum.negative_ = sum.negative_ && !sum.digits_.empty();
    return sum;
}

ExactValue ExactValue::minus(const ExactValue& other) const
{
    ExactValue negated = other;
    negated.negative_ = !other.negative_ && !other.digits_.empty();
    return signed_sum(*this, negated);
}

std::int64_t ExactValue::hundredths_per_year(std::int64_t days) const
{
    // |change| * 36525 = whole + fraction; the rate in hundredths is that
    // divided by `days`. Values are at most a million, so `whole` stays far
    // below the range of 64 bits.
    const Digits scaled = times(digits_, DAYS_PER_YEAR_HUNDREDFOLD);
    std::int64_t whole = 0;
    for (std::size_t i = scaled.size(); i-- > static_cast<std::size_t>(places_);)
        whole = whole * 10 + scaled[i];
    const bool fraction_at_least_half = places_ > 0 && digit(scaled, static_cast<std::size_t>(places_ - 1)) >= 5;
    std::int64_t quotient = whole / days;
    const std::int64_t remainder = whole % days;
    // (remainder + fraction) / days >= 1/2, a tie going away from zero.
    const bool up = 2 * remainder >= days || (2 * remainder == days - 1 && fraction_at_least_half);
    if (up)
        ++quotient;
    return negative_ ? -quotient : quotient;
}
