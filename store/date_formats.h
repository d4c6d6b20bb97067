#pragma once

#include <QString>

// How dates and times are written into the data files, the backups' names and
// manifests, and shown; always with QLocale::c(), so the digits are ASCII
// whatever the user's locale.
inline const QString DATE_FORMAT = QStringLiteral("yyyy-MM-dd");
inline const QString TIME_FORMAT = QStringLiteral("HH:mm");
inline const QString DATE_TIME_FORMAT = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// A moment within a file or folder name ("Kelvaro备份-20240301-093000").
inline const QString NAME_STAMP_FORMAT = QStringLiteral("yyyyMMdd-HHmmss");
