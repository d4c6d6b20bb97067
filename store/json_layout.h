#pragma once

#include "store/json.h"

#include <QByteArray>

// The exact text the data files are written in: two-space indentation, UTF-8
// as itself, "[]" for an empty array, no line break after the last line.
class JsonLayout {
public:
    // The platform's text line ending: CR LF on Windows, LF elsewhere.
    static QByteArray platform_line_ending();

    static QByteArray to_text(const Json& value, const QByteArray& line_ending);
    static QByteArray to_text(const Json& value) { return to_text(value, platform_line_ending()); }
};
