#pragma once

#include <QDate>
#include <QTime>
#include <QString>

#include <optional>

// The dates and times of a parent's sheet, whichever way it was typed:
// 2024-05-10, 2024/5/10, 2024.5.10, 2024年5月10日, 20240510 and Excel serial
// numbers (45422), each with a time after it or not; times as 9:30, 09:30:00,
// 9时30分 or 9点30分, with 上午/下午 or AM/PM, or as a fraction of a day.
// Full-width digits count as digits.
class ImportDates {
public:
    struct DateTime {
        QDate date;
        std::optional<QTime> time;
    };

    static std::optional<DateTime> date_of(const QString& text);
    static std::optional<QTime> time_of(const QString& text);
};
