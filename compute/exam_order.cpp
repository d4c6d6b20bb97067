#include "compute/exam_order.h"

#include "store/date_formats.h"
#include "store/field_text.h"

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
    key.date = QDate::fromString(field_text_or(record, "date", QString()), DATE_FORMAT);
    const QTime time = QTime::fromString(field_text_or(record, "time", QString()), TIME_FORMAT);
    if (time.isValid())
        key.minute = time.hour() * 60 + time.minute();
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

std::vector<Record> ExamOrder::sorted(std::vector<Record> records)
{
    // Each key read once, then the records moved into place.
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        keyed.emplace_back(key_of(records[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return before(a.first, b.first); });
    std::vector<Record> ordered;
    ordered.reserve(records.size());
    for (const auto& [key, index] : keyed)
        ordered.push_back(std::move(records[index]));
    return ordered;
}
