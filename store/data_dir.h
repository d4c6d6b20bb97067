#pragma once

#include <QString>

// The directory that holds every data file. Start-up fixes it once before the
// main window exists; tests point it at a temporary directory.
extern QString DATA_DIR;
