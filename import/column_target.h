#pragma once

#include <QString>

// What a column of a sheet is taken for: a field of the record (by its
// stored key), one of the columns that say whose record it is, or nothing.
struct ColumnTarget {
    enum class Kind { ignored, field, child_name, child_id, record_id, gender, birthday, child_note, dilation };

    Kind kind = Kind::ignored;
    QString key; // Kind::field: the stored key ("sphere_right")

    static ColumnTarget field(const QString& stored_key) { return {Kind::field, stored_key}; }

    bool operator==(const ColumnTarget& other) const { return kind == other.kind && key == other.key; }
    bool operator!=(const ColumnTarget& other) const { return !(*this == other); }
};
