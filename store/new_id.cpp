#include "store/new_id.h"

#include "store/clock.h"

QString new_id(const std::function<bool(const QString& id)>& taken)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString id = stamp;
    for (int suffix = 2; taken(id); ++suffix)
        id = stamp + QLatin1Char('-') + QString::number(suffix);
    return id;
}
