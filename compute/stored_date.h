#pragma once

#include <QDate>
#include <QString>

#include <optional>

// An exam's stored date ("yyyy-MM-dd") and time ("HH:mm"), read strictly:
// ASCII digits in every place, a real day, a real time of day. For texts of
// digits this is what QDate::fromString and QTime::fromString read with those
// formats; a sign that Qt's parser lets through ("2023-01-+1", "+9:30") is
// unreadable here. Qt's parser also looks up the time zone on each call,
// which dominates a report of many exams; this does not.
QDate stored_date(const QString& text);
std::optional<int> stored_minute_of_day(const QString& text);
