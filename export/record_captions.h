#pragma once

#include <QString>
#include <QStringList>

// How a stored record key is named to a person: the record form's caption,
// with the eye for the keys of an eye pair ("球镜 (S) 右眼").
class RecordCaptions {
public:
    // Every key a record is written with, the id last.
    static const QStringList& stored_keys();

    static QString caption(const QString& key);

    // The caption without the eye, and the unit the form asks for ("" when none).
    static QString measure(const QString& key);
    static QString unit(const QString& key);
};
