#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Another program's save at the worst moment: run once, just before this
// program's next lock of a data file, which is after it read the file and
// just before it would replace it. Only on Linux, where the suites that link
// this take flock() over; it is cleared once it has run.
extern std::function<void()> another_save_before_next_lock;

// Replaces `path` with `bytes` as a program that takes no locks saves: a
// whole new file renamed over the old one.
void save_as_another_program(const QString& path, const QByteArray& bytes);
