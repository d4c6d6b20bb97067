#include "chart/axis_text.h"

#include <array>
#include <charconv>

QString axis_text(double value)
{
    // std::to_chars rounds from the exact binary value with ties to even on
    // every platform and ignores the locale. Neither holds for Qt's own number
    // formatting ("-1.3" for -1.25) nor for printf, whose rounding differs
    // between C runtimes and whose separator follows the user's locale.
    // 309 digits before the point is the most a finite double can have.
    std::array<char, 330> text{};
    const std::to_chars_result written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
    if (written.ec != std::errc())
        return QString();
    return QString::fromLatin1(text.data(), static_cast<int>(written.ptr - text.data()));
}
