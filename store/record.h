#pragma once

#include "store/stored_object.h"

#include <QDate>
#include <QString>
#include <QTime>

// One examination record of a records file, kept as read (StoredObject): the
// field texts of RecordSchema under their stored keys, read with text() and
// text_or(), and its id. A Record is no Child: neither converts to the
// other, and they do not compare with each other.
class Record final : public StoredObject {
public:
    Record() = default; // a record with no members

    // The texts as stored; empty when missing.
    QString id() const;
    QString date_text() const;
    QString time_text() const;
    // The exam's day and time of day (stored_date, stored_time): invalid
    // when missing, empty or not in the stored form.
    QDate date() const;
    QTime time() const;

    bool operator==(const Record& other) const { return StoredObject::operator==(other); }
    bool operator!=(const Record& other) const { return !(*this == other); }
};
