#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The fields of an examination record, in the order they are stored and
// shown: the one description the store's key order, the record form, the CSV
// captions, the printed report and the analysis tab's measures come from.
// Adding a field is adding a row here.
class RecordSchema {
public:
    struct Field {
        enum class Kind { date, time, choice, line, notes };

        QString key;          // stored as is, or + "_right" and + "_left" for an eye pair
        QString caption;      // "球镜 (S)", without the eye
        QString unit;         // "" when none
        QString placeholder;  // the right eye's for a pair
        QString left_placeholder;
        QString page;         // the record form's tab; "" for what stands outside the tabs
        QString group;        // its group box on that page or outside; "" for a row of its own
        Kind kind = Kind::line;
        bool eye_pair = false;
        QStringList choices;  // Kind::choice: the first one says nothing was chosen
        QString trend;        // the analysis tab's name for it when it is charted, else ""
        QString trend_colour; // that tab's button colour
        // Other names a spreadsheet gives the measure, without the eye
        // ("球镜", "SPH", "S"): matched with an eye mark for a pair.
        QStringList variants;

        // Typed by hand into one or more lines, as opposed to picked.
        bool free_text() const { return kind == Kind::line || kind == Kind::notes; }
        // The keys it is stored under: `key`, or its right and then its left one.
        QStringList stored_keys() const;
    };

    static const std::vector<Field>& fields();

    // Every key a record is written with, in its stored order (id follows).
    static const QStringList& stored_keys();

    // The field stored under `stored_key` (either eye's key of a pair), or null.
    static const Field* field_of(const QString& stored_key);

    static const QString RIGHT_SUFFIX; // "_right"
    static const QString LEFT_SUFFIX;  // "_left"

    // How a spreadsheet marks the eye of a column ("右眼", "OD", "R"), right
    // and left; a pair's column is one of these with one of the measure's
    // names, before or after it.
    static const QStringList& right_eye_marks();
    static const QStringList& left_eye_marks();

    // The columns of a sheet that are not fields of the record but say whose
    // it is and which it is, each with the captions it goes by; the first
    // caption is the one the CSV export writes.
    struct OtherColumn {
        enum class Kind { child_name, child_id, record_id, gender, birthday, child_note, dilation };
        Kind kind;
        QStringList captions;
    };
    static const std::vector<OtherColumn>& other_columns();
};
