#include "store/stored_date.h"

namespace {

// The number written by the ASCII digits text[from, from + count), or -1.
int digits_at(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

QDate stored_date(const QString& text)
{
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return QDate();
    const int year = digits_at(text, 0, 4);
    const int month = digits_at(text, 5, 2);
    const int day = digits_at(text, 8, 2);
    // QDate has no year 0, so "0000-…" stays invalid as with Qt's parser.
    if (year <= 0 || month < 0 || day < 0)
        return QDate();
    return QDate(year, month, day);
}

QTime stored_time(const QString& text)
{
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return QTime();
    const int hour = digits_at(text, 0, 2);
    const int minute = digits_at(text, 3, 2);
    if (hour < 0 || minute < 0)
        return QTime();
    return QTime(hour, minute); // invalid past 23:59
}
