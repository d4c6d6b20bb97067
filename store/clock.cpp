#include "store/clock.h"

#include <utility>

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> current;
    return current;
}
}

QDateTime Clock::now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

void Clock::set_source(std::function<QDateTime()> new_source)
{
    source() = std::move(new_source);
}

void Clock::reset()
{
    source() = nullptr;
}
