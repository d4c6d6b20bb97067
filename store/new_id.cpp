#include "store/new_id.h"

#include "store/clock.h"

#include <QLocale>

QString new_id(const std::function<bool(const QString& id)>& taken)
{
    // Qt 5 formats dates with the system locale's digits; ids are ASCII.
    const QString stamp = QLocale::c().toString(Clock::now(), QStringLiteral("yyyyMMddHHmmss"));
    QString id = stamp;
    for (int suffix = 2; taken(id); ++suffix)
        id = stamp + QLatin1Char('-') + QString::number(suffix);
    return id;
}
