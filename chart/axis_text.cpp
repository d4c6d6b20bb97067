#include "chart/axis_text.h"

#include <clocale>
#include <cstdio>
#include <string>

QString axis_text(double value)
{
    // printf rounds from the exact binary value (ties to even), which Qt's
    // own number formatting does not: it would give "-1.3" for -1.25.
    const int length = std::snprintf(nullptr, 0, "%.1f", value);
    if (length <= 0)
        return QString();
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.1f", value);
    text.resize(static_cast<std::size_t>(length));

    // QApplication adopts the user's locale for the C library on Unix, so the
    // separator printf writes may be a comma or even several bytes.
    const std::string separator = std::localeconv()->decimal_point;
    if (!separator.empty() && separator != ".") {
        const std::size_t at = text.find(separator);
        if (at != std::string::npos)
            text.replace(at, separator.size(), ".");
    }
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}
