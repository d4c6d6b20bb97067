#pragma once

#include "store/stored_object.h"

#include <QDate>
#include <QString>

// One registered child of children.json, kept as read (StoredObject): its
// texts id, name, gender, birthday ("yyyy-MM-dd") and note, and whatever
// else a hand-edited file holds. A Child is no Record: neither converts to
// the other, and they do not compare with each other.
class Child final : public StoredObject {
public:
    Child() = default; // a child with no members

    // The texts as stored; empty when missing.
    QString id() const;
    QString name() const;
    QString gender() const;
    QString birthday_text() const;
    QString note() const;
    // The birthday as a day (stored_date): invalid when it is missing, empty
    // or no real day in the stored form.
    QDate birthday() const;

    bool operator==(const Child& other) const { return StoredObject::operator==(other); }
    bool operator!=(const Child& other) const { return !(*this == other); }
};
