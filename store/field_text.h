#pragma once

#include "store/json.h"

#include <QString>

#include <optional>
#include <string>

// A stored object's value as text: nothing when the key is missing, the text
// itself for a string, and the JSON text for any other value (4.6 -> "4.6"),
// so a hand-edited number is shown rather than lost.
std::optional<QString> field_text(const Json& object, const std::string& key);

// A stored UTF-8 text as it is. Unlike QString::fromUtf8, a leading U+FEFF
// stays: inside a text it is a character, not a byte-order mark.
QString stored_text(const std::string& utf8);

// field_text, or `fallback` when the key is missing.
QString field_text_or(const Json& object, const std::string& key, const QString& fallback);
