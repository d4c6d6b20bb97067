#pragma once

#include "store/record_manager.h"

#include <vector>

// Records as a report lists them: by examination date and time, oldest
// first; records without a date come last, in the order they were stored.
class RecordOrder {
public:
    static std::vector<Record> by_date(std::vector<Record> records);
};
