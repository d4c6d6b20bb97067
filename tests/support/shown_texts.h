#pragma once

#include <QStringList>

// Texts the window is expected to show, put together from their pieces. Every
// piece is UTF-8.

// The home tab's summary of the latest examination.
QString latest_summary(const char* date, const char* name, const char* naked, const char* sphere);

// The five text cells of one history row.
QStringList row_cells(const char* date, const char* time, const char* naked, const char* sphere, const char* axl);
