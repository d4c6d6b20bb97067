#pragma once

#include "store/member_filter.h"

#include "store/json.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Reading and atomically rewriting one data file that holds a JSON array of
// objects (the registry, a records file) or one JSON value (a care file).
// Every failure is a StoreError naming the file.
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

    // What another program's save did to the file between this one's read
    // and its write: a change that only adds (a new child, a new record) is
    // made once more on what the file holds now, so that both are kept; any
    // other is refused, so that neither overwrites the other.
    enum class WhenChangedElsewhere { change_again, refuse };

    // Reads the array, lets `change` change it, and writes it back only
    // while the file still holds what was read (WholeFile::replace_if_unchanged).
    // Returns the array as written. A refusal is a StoreError saying that the
    // file was changed elsewhere.
    static Json update_array(const QString& path, const ElementCheck& check, const std::function<void(Json& array)>& change,
                             WhenChangedElsewhere when_changed);

    // The same for a file of one value (read_value): `change` makes the new
    // value from the one read, nothing for a missing or blank file; when it
    // gives nothing, nothing is written.
    static void update_value(const QString& path,
                             const std::function<std::optional<Json>(std::optional<Json> value)>& change,
                             WhenChangedElsewhere when_changed);

    // The StoreError of a save that found its file changed since it was read.
    [[noreturn]] static void throw_changed_elsewhere(const QString& path);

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

private:
    // The rounds of update_array and update_value: `new_text` makes the
    // file's new content from what was read (nothing: leave the file), which
    // replaces it only while it still holds that.
    static void replace_in_rounds(const QString& path, WhenChangedElsewhere when_changed,
                                  const std::function<std::optional<QByteArray>(const std::optional<QByteArray>& as_read)>& new_text);
};
