#pragma once

#include <QString>

#include <string>

// A stored UTF-8 text as it is. Unlike QString::fromUtf8, a leading U+FEFF
// stays: inside a text it is a character, not a byte-order mark.
QString stored_text(const std::string& utf8);
