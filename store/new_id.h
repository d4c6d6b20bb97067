#pragma once

#include <QString>

#include <functional>

// A new id from the local clock, 14 digits (yyyyMMddHHmmss). When that is
// already taken, the first free one of id-2, id-3, ... instead.
QString new_id(const std::function<bool(const QString& id)>& taken);
