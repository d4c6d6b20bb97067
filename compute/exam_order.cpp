#include "compute/exam_order.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

struct Key {
    QDate date;
    int minute = -1; // -1 when the time cannot be read
};

Key key_of(const Record& record)
{
    Key key;
    key.date = record.date();
    const QTime time = record.time();
    key.minute = time.isValid() ? time.hour() * 60 + time.minute() : -1;
    return key;
}

bool before(const Key& a, const Key& b)
{
    if (a.date.isValid() != b.date.isValid())
        return a.date.isValid();
    if (!a.date.isValid())
        return false;
    if (a.date != b.date)
        return a.date < b.date;
    return a.minute < b.minute;
}

} // namespace

std::vector<std::size_t> ExamOrder::positions(const std::vector<Record>& records)
{
    // Each key read once.
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        keyed.emplace_back(key_of(records[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return before(a.first, b.first); });
    std::vector<std::size_t> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed)
        order.push_back(entry.second);
    return order;
}

std::vector<Record> ExamOrder::sorted(std::vector<Record> records)
{
    std::vector<Record> ordered;
    ordered.reserve(records.size());
    for (const std::size_t position : positions(records))
        ordered.push_back(std::move(records[position]));
    return ordered;
}
