#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// A measurement held exactly as typed, never as its nearest double: a sign
// and decimal digits with a number of them after the point. Differences and
// yearly rates are worked out on the digits and rounded once, for display.
class ExactValue {
public:
    // A measure under the report's number rule (finite, at most a million in
    // size; compute/growth.h); nothing for any other text. Digits past the
    // thousandth decimal place, which only an exponent or a thousand typed
    // digits can reach, are dropped.
    static std::optional<ExactValue> measure(const QString& text);
    // SE = sphere + cylinder / 2, exactly.
    static std::optional<ExactValue> spherical_equivalent(const QString& sphere, const QString& cylinder);

    // this - other.
    ExactValue minus(const ExactValue& other) const;

    // The change per year when this much happened in `days` (a year being
    // 365.25 days), in whole hundredths, a tie rounded away from zero.
    // `days` must be positive.
    std::int64_t hundredths_per_year(std::int64_t days) const;

private:
    ExactValue() = default;
    // Both with `places` digits after the point.
    static ExactValue aligned(const ExactValue& value, int places);
    static ExactValue signed_sum(const ExactValue& a, const ExactValue& b);

    bool negative_ = false;
    std::vector<int> digits_; // least significant first
    int places_ = 0;          // how many of them lie after the point
};
