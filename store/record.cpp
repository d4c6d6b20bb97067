#include "store/record.h"

#include "store/stored_date.h"

QString Record::id() const
{
    return text_or("id", QString());
}

QString Record::date_text() const
{
    return text_or("date", QString());
}

QString Record::time_text() const
{
    return text_or("time", QString());
}

QDate Record::date() const
{
    return stored_date(date_text());
}

QTime Record::time() const
{
    return stored_time(time_text());
}
