#pragma once

#include <QByteArray>
#include <QStringList>

// The files of the data directory the store uses now (DATA_DIR), wherever it
// points: a TempDataDir or a FaultyDisk.

// The whole file, or "(unreadable)" when it cannot be opened.
QByteArray read_data_file(const QString& name);

// Writes the whole file; a test failure when that does not work.
void write_data_file(const QString& name, const QByteArray& bytes);

// Every entry of the directory, hidden ones too, by name.
QStringList data_dir_entries();
