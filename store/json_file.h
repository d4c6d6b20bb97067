#pragma once

#include "store/member_filter.h"

#include "store/json.h"

#include <QString>

#include <functional>
#include <optional>

// Reading and atomically rewriting one data file that holds a JSON array of
// objects. Every failure is a StoreError naming the file.
class JsonFile {
public:
    // Checks one element of the array; returns an empty text when it is
    // acceptable, otherwise what is wrong with it.
    using ElementCheck = std::function<QString(const Json& element)>;

    // The array in the file, an empty one when the file does not exist or
    // holds only white space. A leading byte-order mark is skipped. Its
    // objects keep the members `members` keeps; `check` sees them so.
    static Json read_array(const QString& path, const ElementCheck& check,
                           const MemberFilter& members = MemberFilter());

    // Replaces the file's content with `array` in the data-file layout. The
    // old content stays whole unless the new one was written completely.
    static void write_array(const QString& path, const Json& array);

    // Parses file content already in memory; `path` only names it in errors.
    static Json parse_array(const QByteArray& content, const QString& path, const ElementCheck& check,
                            const MemberFilter& members = MemberFilter());

    // The same reading for a file whose content is one JSON value of any
    // kind, checked by its reader: nothing when the file does not exist or
    // holds only white space, and every other check and limit as above.
    static std::optional<Json> read_value(const QString& path);
    static std::optional<Json> parse_value(const QByteArray& content, const QString& path);
    // Replaces the file's content with `value` in the data-file layout.
    static void write_value(const QString& path, const Json& value);
};
