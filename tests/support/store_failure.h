#pragma once

#include <QString>

#include <functional>

// The description of the StoreError that `run` throws, or "(no error)" when
// it throws none, so that a missing failure shows in QCOMPARE's message.
QString failure_of(const std::function<void()>& run);
