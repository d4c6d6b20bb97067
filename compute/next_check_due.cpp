#include "compute/next_check_due.h"

#include "store/date_formats.h"

#include <QLocale>

std::optional<DueCheck> due_check(const QString& name, const std::optional<NextCheck>& next, const QDate& today)
{
    if (!next || !next->date.isValid() || !today.isValid())
        return std::nullopt;
    const qint64 days_left = today.daysTo(next->date);
    if (days_left > DUE_WITHIN_DAYS)
        return std::nullopt;
    return DueCheck{name, next->date, days_left < 0, days_left};
}

QString due_check_text(const DueCheck& due)
{
    const QString when = due.overdue         ? QStringLiteral("已超过")
                         : due.days_left == 0 ? QStringLiteral("今天")
                                              : QStringLiteral("还有 %1 天").arg(due.days_left);
    return QStringLiteral("%1：建议 %2 复查（%3）").arg(due.name, QLocale::c().toString(due.date, DATE_FORMAT), when);
}
