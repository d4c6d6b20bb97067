#pragma once

#include "store/json.h"
#include "store/stored_text.h"

#include <QString>

#include <optional>
#include <string>

// A stored object's value as text: nothing when the key is missing, the text
// itself for a string, and the JSON text for any other value (4.6 -> "4.6"),
// so a hand-edited number is shown rather than lost.
std::optional<QString> field_text(const Json& object, const std::string& key);

// field_text, or `fallback` when the key is missing.
QString field_text_or(const Json& object, const std::string& key, const QString& fallback);
