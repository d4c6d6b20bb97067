#include "support/clock_sources.h"

#include "store/clock.h"

#include <QDateTime>

#include <memory>

namespace {

QDateTime at(const char* moment)
{
    return QDateTime::fromString(QString::fromLatin1(moment), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

void freeze_clock(const char* moment)
{
    const QDateTime now = at(moment);
    Clock::set_source([now]() { return now; });
}

void tick_clock(const char* start)
{
    auto next = std::make_shared<QDateTime>(at(start));
    Clock::set_source([next]() {
        const QDateTime now = *next;
        *next = next->addSecs(1);
        return now;
    });
}
