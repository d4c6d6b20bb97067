#include "store/new_id.h"

#include "store/clock.h"

#include <QLocale>

namespace {

QString clock_stamp()
{
    // Qt 5 formats dates with the system locale's digits; ids are ASCII.
    return QLocale::c().toString(Clock::now(), QStringLiteral("yyyyMMddHHmmss"));
}

QString with_suffix(const QString& stamp, int suffix)
{
    return suffix < 2 ? stamp : stamp + QLatin1Char('-') + QString::number(suffix);
}

} // namespace

QString new_id(const std::function<bool(const QString& id)>& taken)
{
    return IdSequence(taken).next();
}

IdSequence::IdSequence(std::function<bool(const QString& id)> taken)
    : taken_(std::move(taken))
    , stamp_(clock_stamp())
{
}

QString IdSequence::next()
{
    QString id = with_suffix(stamp_, suffix_);
    while (taken_(id))
        id = with_suffix(stamp_, ++suffix_);
    // The id given is taken from now on, whether or not the caller's test
    // sees it yet.
    ++suffix_;
    return id;
}
