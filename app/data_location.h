#pragma once

#include <QString>

// Where the data directory is, and making sure it exists.
class DataLocation {
public:
    // KelvaroData beside the executable; in a development build, data beside
    // the program's sources. Needs the application object.
    static QString default_path();

    // Creates `path` with its parents; an existing directory is left as it is.
    // On failure returns false and says why in `reason`.
    static bool create(const QString& path, QString* reason);

    // Makes `path` the data directory and creates it. When that fails, the
    // user is told in the "错误" box and false is returned.
    static bool prepare(const QString& path);
};
