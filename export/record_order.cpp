#include "export/record_order.h"

#include "store/field_text.h"

#include <algorithm>

std::vector<Record> RecordOrder::by_date(std::vector<Record> records)
{
    const auto text = [](const Record& record, const char* key) { return field_text_or(record, key, QString()); };
    std::stable_sort(records.begin(), records.end(), [&text](const Record& a, const Record& b) {
        const QString date_a = text(a, "date");
        const QString date_b = text(b, "date");
        if (date_a.isEmpty() != date_b.isEmpty())
            return date_b.isEmpty();
        if (date_a != date_b)
            return date_a < date_b;
        return text(a, "time") < text(b, "time");
    });
    return records;
}
