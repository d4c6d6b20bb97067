#pragma once

#include <QString>

// The names a data file has: the registry children.json and each child's
// records_<id>.json, with an id that can name a file. Nothing else in a data
// folder is data: not the lock, not a restore's journal, not a temporary file
// a save killed half-way left behind.
bool is_data_file_name(const QString& name);
