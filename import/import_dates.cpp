#include "import/import_dates.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Excel's day 1 is 1900-01-01, and it counts a 29 February 1900 that never was.
std::optional<QDate> serial_day(qint64 serial)
{
    if (serial < 1 || serial == 60 || serial > 2958465)
        return std::nullopt;
    return QDate(1899, 12, 31).addDays(serial < 60 ? serial : serial - 1);
}

std::optional<QDate> real_day(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1900)
        return std::nullopt;
    return date;
}

QString plain(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).trimmed();
}

std::optional<QTime> clock_time(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(上午|下午|am|pm)?\\s*(\\d{1,2})\\s*[:时点]\\s*(\\d{1,2})\\s*分?\\s*(?:[:]?\\s*(\\d{1,2})\\s*秒?)?\\s*(上午|下午|am|pm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(2).toInt();
    const int minute = match.captured(3).toInt();
    const int second = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
    const QString half = (match.captured(1) + match.captured(5)).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12 || (!match.captured(1).isEmpty() && !match.captured(5).isEmpty()))
            return std::nullopt;
        const bool afternoon = half == QStringLiteral("下午") || half == QLatin1String("pm");
        hour = hour % 12 + (afternoon ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return QTime(hour, minute);
}

} // namespace

std::optional<QTime> ImportDates::time_of(const QString& text)
{
    // "09:30", read without the pattern.
    if (text.size() == 5 && text[2] == QLatin1Char(':') && text[0].isDigit() && text[1].isDigit() && text[3].isDigit()
        && text[4].isDigit() && text[0].unicode() < 0x80 && text[1].unicode() < 0x80 && text[3].unicode() < 0x80
        && text[4].unicode() < 0x80) {
        const QTime time(text.leftRef(2).toInt(), text.midRef(3).toInt());
        if (time.isValid())
            return time;
    }
    const QString time = plain(text);
    if (time.isEmpty())
        return std::nullopt;
    if (auto clock = clock_time(time))
        return clock;
    // A time cell of a CSV saved from Excel shows its time; a fraction of a
    // day is what one holds when its format was lost.
    static const QRegularExpression fraction(QStringLiteral("^0?\\.\\d+$|^0$"));
    if (fraction.match(time).hasMatch()) {
        const qint64 minutes = std::llround(time.toDouble() * 24 * 60);
        if (minutes >= 0 && minutes < 24 * 60)
            return QTime(0, 0).addSecs(static_cast<int>(minutes * 60));
    }
    return std::nullopt;
}

// "2024-05-10", as the program's own files and most sheets have it, read
// without the patterns below.
std::optional<QDate> iso_day(const QString& text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int part = 0; part < 3; ++part) {
        for (int i = starts[part]; i < starts[part] + lengths[part]; ++i) {
            const QChar c = text[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            parts[part] = parts[part] * 10 + (c.unicode() - '0');
        }
    }
    return real_day(parts[0], parts[1], parts[2]);
}

std::optional<ImportDates::DateTime> ImportDates::date_of(const QString& text)
{
    if (const auto day = iso_day(text))
        return DateTime{*day, std::nullopt};
    const QString date = plain(text);
    static const QRegularExpression separated(QStringLiteral(
        "^(\\d{4})\\s*(?:([-/.])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,2})|年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]?)(?:[\\sT]+(.+))?$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})(?:[\\sT]+(.+))?$"));
    static const QRegularExpression serial(QStringLiteral("^(\\d{1,7})(\\.\\d+)?$"));

    std::optional<QDate> day;
    QString rest;
    if (const auto match = separated.match(date); match.hasMatch()) {
        const bool dashed = !match.captured(2).isEmpty();
        day = real_day(match.captured(1).toInt(), match.captured(dashed ? 3 : 5).toInt(),
                       match.captured(dashed ? 4 : 6).toInt());
        rest = match.captured(7);
    } else if (const auto match8 = compact.match(date); match8.hasMatch()) {
        day = real_day(match8.captured(1).toInt(), match8.captured(2).toInt(), match8.captured(3).toInt());
        rest = match8.captured(4);
    } else if (const auto number = serial.match(date); number.hasMatch()) {
        day = serial_day(number.captured(1).toLongLong());
        if (day && !number.captured(2).isEmpty())
            rest = QLatin1Char('0') + number.captured(2);
    }
    if (!day)
        return std::nullopt;
    DateTime result{*day, std::nullopt};
    if (!rest.isEmpty()) {
        result.time = time_of(rest);
        if (!result.time)
            return std::nullopt;
    }
    return result;
}
