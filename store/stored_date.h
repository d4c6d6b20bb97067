#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The one reader of a stored date ("yyyy-MM-dd": an exam's date, a child's
// birthday) and a stored time ("HH:mm"), wherever the program reads one as a
// day or a time of day: the forms, the growth report and its computation, the
// PDF and the order of exams. It is strict: ASCII digits in every place, a
// real day, a real time of day, nothing around them; anything else is an
// invalid QDate or QTime. For texts of digits this is what QDate::fromString
// and QTime::fromString read with those formats; a sign that Qt's parser lets
// through ("2015-01-+1" as 2015-01-01, "+9:30") is unreadable here. Qt's
// parser also looks up the time zone on each call, which dominates a report
// of many exams; this does not.
QDate stored_date(const QString& text);
QTime stored_time(const QString& text);
