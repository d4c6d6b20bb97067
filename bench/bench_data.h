#pragma once

#include "store/json.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A data directory filled with generated children and examination records,
// written in the data files' own layout, for one benchmark scenario. The
// directory goes away with the object.
class BenchData {
public:
    BenchData(int children, int records_per_child);

    // Points the store at this directory.
    void activate() const;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const;
    QString registry_file() const { return file(QStringLiteral("children.json")); }
    QString records_file(int child) const;

    int children() const { return children_; }
    int records_per_child() const { return records_per_child_; }

    static QString child_id(int child);
    static QString child_name(int child);
    // One examination with all 35 fields filled, the newest (index 0) first.
    static Json record(int child, int index, int records_per_child);
    // The 35 fields as the record dialog hands them to the store, without id.
    static Json new_record_fields();

    // Writes the same kind of directory into an existing folder.
    static void generate(const QString& folder, int children, int records_per_child);

    static QByteArray read_file(const QString& path);
    static void write_file(const QString& path, const QByteArray& bytes);
    // The floor's way of reading a data file: its bytes, parsed by the JSON
    // library alone.
    static Json parse_file(const QString& path);

private:
    QTemporaryDir dir_;
    int children_;
    int records_per_child_;
};
