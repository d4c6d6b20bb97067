#pragma once

#include <QString>

// The names a data file has: the registry children.json, each child's
// records_<id>.json and each child's care_<id>.json, with an id that can
// name a file. Nothing else in a data
// folder is data: not the lock, not a restore's journal, not a temporary file
// a save killed half-way left behind.
bool is_data_file_name(const QString& name);
// A care_<id>.json of them.
bool is_care_file_name(const QString& name);
