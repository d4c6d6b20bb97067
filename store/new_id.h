#pragma once

#include <QString>

#include <functional>

// A new id from the local clock, 14 digits (yyyyMMddHHmmss). When that is
// already taken, the first free one of id-2, id-3, ... instead.
QString new_id(const std::function<bool(const QString& id)>& taken);

// Many new ids by the same rule, for objects made at one moment (an import):
// the stamp is taken once, and each id is the first free one after the last
// given, so n ids cost n look-ups rather than n² / 2.
class IdSequence {
public:
    explicit IdSequence(std::function<bool(const QString& id)> taken);
    QString next();

private:
    std::function<bool(const QString& id)> taken_;
    QString stamp_;
    int suffix_ = 1; // 1 stands for the bare stamp
};
