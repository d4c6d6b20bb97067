#pragma once

#include <QDateTime>

#include <functional>

// The local clock that stamps new ids. Tests replace it to make two objects
// fall into the same second.
class Clock {
public:
    static QDateTime now();
    static void set_source(std::function<QDateTime()> source);
    static void reset();
};
