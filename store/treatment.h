#pragma once

#include "store/stored_object.h"

#include <QDate>
#include <QString>
#include <QStringList>

// One myopia treatment of a child, as kept in the child's care file: its
// kind, a detail such as the strength of the drops, which eyes, the start
// date, the end date (empty while it goes on) and a note, all texts. It is
// held as read, so that members the program does not know are written back
// as they were.
class Treatment {
public:
    // The kinds a parent chooses from, as stored and shown.
    static const QStringList& kinds();
    // The one kind under which a refraction measures a reshaped cornea.
    static const QString ORTHO_K;
    // Which eyes, as stored and shown.
    static const QStringList& eye_choices();
    static const QString BOTH_EYES;
    static const QString RIGHT_EYE;
    static const QString LEFT_EYE;

    Treatment() = default;
    explicit Treatment(StoredObject stored);

    // The texts stored, or empty when a member is missing.
    QString id() const;
    QString kind() const;
    QString detail() const;
    QString eyes() const;
    QString start() const;
    QString end() const;
    QString note() const;
    bool ongoing() const { return end().isEmpty(); }
    // The start and end as days (stored_date): invalid when missing, empty
    // or not in the stored form.
    QDate start_date() const;
    QDate end_date() const;

    // Each keeps the member's place, or adds it last.
    void set_kind(const QString& kind);
    void set_detail(const QString& detail);
    void set_eyes(const QString& eyes);
    void set_start(const QString& start);
    void set_end(const QString& end);
    void set_note(const QString& note);

    // The object as stored, for the store to write.
    const StoredObject& stored() const { return stored_; }

    bool operator==(const Treatment& other) const { return stored_ == other.stored_; }
    bool operator!=(const Treatment& other) const { return !(*this == other); }

private:
    StoredObject stored_;
};
