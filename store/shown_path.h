#pragma once

#include <QList>
#include <QString>

// A file or folder path as a parent reads it in a message: with the
// system's own separators (backslashes on Windows).
QString shown_path(const QString& path);

// Where such paths stand in a message. The program's messages put a path
// after an opening quote or bracket (“…”, （…）, (…), "…") or at the start of
// a line; it begins with a drive ("C:\"), a share ("\\server") or a root
// ("/") and runs to the closing partner or the end of the line, so a folder
// name may hold spaces and brackets of the other kinds.
struct ShownPathSpan {
    int start = 0;
    int length = 0;
};
QList<ShownPathSpan> shown_paths_in(const QString& text);

// Whether `c` separates a path's folders (either slash, on every system).
bool is_path_separator(QChar c);
