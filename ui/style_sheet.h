#pragma once

#include <QString>

// The program's one theme; every window and dialog installs it on itself.
extern const QString STYLE_SHEET;
