#pragma once

#include <QByteArray>
#include <QString>

// Data files written by hand for the export, report and backup suites: two
// children, 小明 with two records stored newest first and 王"小红", whose
// name holds a quote and a comma, with one record full of awkward text.
extern const QString XIAOMING_ID;
extern const QString XIAOHONG_ID;
extern const QByteArray EXPORT_REGISTRY;
extern const QByteArray XIAOMING_RECORDS;
extern const QByteArray XIAOHONG_RECORDS;

// Writes the three files into the data directory the store uses now.
void write_export_fixture();
