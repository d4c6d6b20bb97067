#pragma once

#include <QByteArray>
#include <QString>

// The data files the fault suites start from, written by hand: a registry of
// one child, 小明, and that child's records file with one record.
extern const QString ONE_CHILD_ID;
extern const QString ONE_RECORD_ID;
extern const QString ONE_CHILD_RECORDS_NAME;
extern const QByteArray ONE_CHILD_REGISTRY;
extern const QByteArray ONE_CHILD_RECORDS;
