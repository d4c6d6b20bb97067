#pragma once

#include <QString>

class InstanceLock;

// What the parent reads when the data folder's lock keeps this start out, or
// cannot keep a second window out.
class InstanceLockTexts {
public:
    static QString already_open(const InstanceLock& lock, const QString& data_dir);
    static QString cannot_keep_out(const QString& data_dir);
};
