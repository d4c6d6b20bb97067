#pragma once

#include <QString>

// The text a spreadsheet shows for a number cell, from the stored value and
// the cell's number format: "-1.5" under "0.00" is "-1.50", 45422 under a
// date format is the date, "2024-05-10". Dates and times come out in the
// program's own forms ("yyyy-MM-dd", "HH:mm", both with a space between), so
// that an Excel date is a date whatever the sheet's locale shows.
class CellDisplay {
public:
    // The format code of one of Excel's built-in number formats ("0.00" for
    // 2), "General" for an id it does not know.
    static QString builtin_format(int id);

    // `value` is the cell's stored number ("-1.5", "4.5999999999999996");
    // a text that is no number is given back as it is.
    static QString text_of(const QString& value, const QString& format_code, bool date1904 = false);

    // The date (and time of day) of an Excel serial number in the 1900 date
    // system, Excel's leap day of 1900 included; "" when it names no day.
    static QString serial_date(double serial, bool date1904 = false, bool with_time = false);
};
