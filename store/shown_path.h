#pragma once

#include <QString>

// A file or folder path as a parent reads it in a message: with the
// system's own separators (backslashes on Windows).
QString shown_path(const QString& path);
