#include "import/cell_display.h"

#include "store/date_formats.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString GENERAL = QStringLiteral("General");

// Excel keeps 15 significant digits of a number, and shows what they round
// to: 2.675 (2.67499999… as a double) under "0.00" is "2.68".
struct Digits {
    bool negative = false;
    QString digits; // without leading zeros, at least "0"
    int point = 1;  // how many of `digits` stand before the decimal point (may be <= 0 or > size)
};

Digits digits_of(double value)
{
    Digits result;
    result.negative = std::signbit(value) && value != 0.0;
    const QString text = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde±x
    const int e = text.indexOf(QLatin1Char('e'));
    result.digits = text.left(1) + text.mid(2, e - 2);
    result.point = text.mid(e + 1).toInt() + 1;
    while (result.digits.size() > 1 && result.digits.endsWith(QLatin1Char('0')))
        result.digits.chop(1);
    if (result.digits == QLatin1String("0"))
        result.point = 1;
    return result;
}

bool has_nonzero_digit(const QString& digits)
{
    for (const QChar c : digits) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    }
    return false;
}

// The digits of a value as a spreadsheet stores it ("-1.5", "23.80"), read
// straight from its text when that is a plain decimal of at most 15
// significant digits, which is what the double rounds to anyway.
std::optional<Digits> digits_of_text(const QString& text)
{
    Digits result;
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        result.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString digits;
    int point = -1;
    bool any = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && point < 0) {
            point = digits.size();
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        any = true;
        digits += c;
    }
    if (!any)
        return std::nullopt;
    if (point < 0)
        point = digits.size();
    int leading = 0;
    while (leading < digits.size() - 1 && digits[leading] == QLatin1Char('0'))
        ++leading;
    digits.remove(0, leading);
    point -= leading;
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')) && digits.size() > point)
        digits.chop(1);
    int significant = digits.size();
    for (int k = 0; k < digits.size() && digits[k] == QLatin1Char('0'); ++k)
        --significant;
    if (significant > 15)
        return std::nullopt;
    if (!has_nonzero_digit(digits)) {
        result.negative = false;
        digits = QStringLiteral("0");
        point = 1;
    }
    // Leading zeros after the point ("0.05") stay in the digits, with the
    // point before them: the grid below works either way.
    result.digits = digits;
    result.point = point;
    return result;
}

// The number with exactly `decimals` digits after the point, rounded half
// away from zero on its 15 digits; `min_integer` digits before it at least.
QString fixed(const Digits& d, int decimals, int min_integer)
{
    // Put the digits on a grid of integer part and `decimals` places.
    QString all = d.digits;
    int point = d.point;
    if (point <= 0) {
        all = QString(-point + 1, QLatin1Char('0')) + all;
        point = 1;
    }
    if (all.size() < point + decimals)
        all += QString(point + decimals - all.size(), QLatin1Char('0'));
    QString kept = all.left(point + decimals);
    const bool round_up = all.size() > point + decimals && all[point + decimals] >= QLatin1Char('5');
    if (round_up) {
        int i = kept.size() - 1;
        for (; i >= 0; --i) {
            if (kept[i] == QLatin1Char('9')) {
                kept[i] = QLatin1Char('0');
            } else {
                kept[i] = QChar(kept[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++point;
        }
    }
    QString integer = kept.left(point);
    while (integer.size() > 1 && integer.startsWith(QLatin1Char('0')))
        integer.remove(0, 1);
    if (integer == QLatin1String("0") && min_integer == 0)
        integer.clear();
    while (integer.size() < min_integer)
        integer.prepend(QLatin1Char('0'));
    const QString fraction = kept.mid(point);
    const bool zero = !has_nonzero_digit(integer) && !has_nonzero_digit(fraction);
    QString text = integer + (decimals > 0 ? QLatin1Char('.') + fraction : QString());
    if (d.negative && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Excel's "General": up to 15 significant digits, no trailing zeros, an
// exponent only where the number is very large or small.
QString general(double value, const std::optional<Digits>& exact = std::nullopt)
{
    if (value == 0.0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e15 || magnitude < 1e-9)
        return QString::number(value, 'E', 5);
    const Digits d = exact ? *exact : digits_of(value);
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.point);
    return fixed(d, decimals, 1);
}

QString with_grouping(const QString& number)
{
    const int point = number.indexOf(QLatin1Char('.'));
    const int start = number.startsWith(QLatin1Char('-')) ? 1 : 0;
    QString text = number;
    for (int i = (point < 0 ? text.size() : point) - 3; i > start; i -= 3)
        text.insert(i, QLatin1Char(','));
    return text;
}

QStringList sections_of(const QString& code)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

// What a section holds besides quoted text, escapes and [brackets].
struct Tokens {
    QString prefix, suffix; // literal text before the first and after the last digit placeholder
    int min_integer = 0;
    int decimals = 0;
    bool grouping = false;
    bool percent = false;
    bool has_placeholder = false;
    bool date = false;
    bool time = false;
    bool elapsed = false;
    bool text_at = false;
    bool scientific = false;
};

// Whether the next date or time letter after `from` is an s.
bool next_letter_is_seconds(const QString& section, int from)
{
    for (int i = from; i < section.size(); ++i) {
        const QChar lower = section[i].toLower();
        if (lower == QLatin1Char('s'))
            return true;
        if (lower == QLatin1Char('y') || lower == QLatin1Char('d') || lower == QLatin1Char('h') || lower == QLatin1Char('m'))
            return false;
    }
    return false;
}

Tokens tokens_of(const QString& section)
{
    Tokens t;
    QChar last_letter;
    bool after_point = false;
    bool seen_placeholder = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        QString literal;
        if (c == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            literal = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal = section[++i];
        } else if (c == QLatin1Char('[')) {
            const int end = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1).toLower();
            if (inside.startsWith(QLatin1Char('h')) || inside.startsWith(QLatin1Char('m')) || inside.startsWith(QLatin1Char('s'))) {
                t.time = t.elapsed = true;
                last_letter = inside.front();
            }
            i = end < 0 ? section.size() : end;
            continue;
        } else if (c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // a space as wide as the next character, or a fill
            continue;
        } else {
            const QChar lower = c.toLower();
            const QString rest = section.mid(i).toLower();
            if (rest.startsWith(QLatin1String("am/pm")) || rest.startsWith(QLatin1String("a/p"))) {
                t.time = true;
                i += rest.startsWith(QLatin1String("am/pm")) ? 4 : 2;
                continue;
            }
            if (lower == QLatin1Char('y') || lower == QLatin1Char('d')) {
                t.date = true;
                last_letter = lower;
                continue;
            }
            if (lower == QLatin1Char('h') || lower == QLatin1Char('s')) {
                t.time = true;
                last_letter = lower;
                continue;
            }
            if (lower == QLatin1Char('m')) {
                // Minutes right after hours or right before seconds, months
                // otherwise.
                while (i + 1 < section.size() && section[i + 1].toLower() == QLatin1Char('m'))
                    ++i;
                if (last_letter == QLatin1Char('h') || next_letter_is_seconds(section, i + 1))
                    t.time = true;
                else
                    t.date = true;
                last_letter = QLatin1Char('m');
                continue;
            }
            if (c == QLatin1Char('@')) {
                t.text_at = true;
                continue;
            }
            if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?')) {
                seen_placeholder = t.has_placeholder = true;
                if (after_point)
                    ++t.decimals;
                else if (c == QLatin1Char('0'))
                    ++t.min_integer;
                t.suffix.clear();
                continue;
            }
            const bool placeholder_follows = i + 1 < section.size() && QStringLiteral("0#?").contains(section[i + 1]);
            if (c == QLatin1Char('.') && (seen_placeholder || placeholder_follows)) {
                after_point = true;
                seen_placeholder = t.has_placeholder = true;
                continue;
            }
            if (c == QLatin1Char(',') && seen_placeholder) {
                t.grouping = true;
                continue;
            }
            if (lower == QLatin1Char('e') && seen_placeholder) {
                t.scientific = true;
                continue;
            }
            if (c == QLatin1Char('%'))
                t.percent = true;
            literal = c;
        }
        if (seen_placeholder)
            t.suffix += literal;
        else
            t.prefix += literal;
    }
    return t;
}

// A format code taken apart once: a sheet has a few formats and many cells.
struct Parsed {
    QStringList sections;
    std::vector<Tokens> tokens;
};

const Parsed& parsed(const QString& code)
{
    static QHash<QString, Parsed> known;
    if (const auto found = known.constFind(code); found != known.constEnd())
        return *found;
    if (known.size() > 4096)
        known.clear(); // a hostile workbook's styles, never a parent's
    Parsed format;
    format.sections = sections_of(code);
    for (const QString& section : format.sections)
        format.tokens.push_back(tokens_of(section));
    return *known.insert(code, std::move(format));
}

QString date_time_text(double value, const Tokens& t, bool date1904)
{
    if (t.date)
        return CellDisplay::serial_date(value, date1904, t.time);
    // A time of day alone; elapsed hours ([h]:mm) are shown as the number of
    // hours Excel would show.
    const double day_fraction = value - std::floor(value);
    const qint64 seconds = std::llround(day_fraction * 86400.0) % 86400;
    if (t.elapsed) {
        const qint64 total = std::llround(value * 86400.0);
        return QStringLiteral("%1:%2").arg(total / 3600).arg((total / 60) % 60, 2, 10, QLatin1Char('0'));
    }
    return QLocale::c().toString(QTime(0, 0).addSecs(static_cast<int>(seconds)), TIME_FORMAT);
}

} // namespace

QString CellDisplay::builtin_format(int id)
{
    static const QHash<int, QString> formats = {
        {0, GENERAL}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")}, {9, QStringLiteral("0%")}, {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")}, {12, QStringLiteral("# ?/?")}, {13, QStringLiteral("# ?" "?/?" "?")},
        {14, QStringLiteral("yyyy-mm-dd")}, {15, QStringLiteral("d-mmm-yy")}, {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")}, {18, QStringLiteral("h:mm AM/PM")}, {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")}, {21, QStringLiteral("h:mm:ss")}, {22, QStringLiteral("yyyy-mm-dd h:mm")},
        {37, QStringLiteral("#,##0 ;(#,##0)")}, {38, QStringLiteral("#,##0 ;[Red](#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")}, {40, QStringLiteral("#,##0.00;[Red](#,##0.00)")},
        {45, QStringLiteral("mm:ss")}, {46, QStringLiteral("[h]:mm:ss")}, {47, QStringLiteral("mm:ss.0")},
        {48, QStringLiteral("##0.0E+0")}, {49, QStringLiteral("@")},
        // The built-in formats of a Chinese Excel, all dates and times.
        {27, QStringLiteral("yyyy\"年\"m\"月\"")}, {28, QStringLiteral("m\"月\"d\"日\"")},
        {29, QStringLiteral("m\"月\"d\"日\"")}, {30, QStringLiteral("m-d-yy")},
        {31, QStringLiteral("yyyy\"年\"m\"月\"d\"日\"")}, {32, QStringLiteral("h\"时\"mm\"分\"")},
        {33, QStringLiteral("h\"时\"mm\"分\"ss\"秒\"")}, {34, QStringLiteral("上午/下午h\"时\"mm\"分\"")},
        {35, QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"")}, {36, QStringLiteral("yyyy\"年\"m\"月\"")},
        {50, QStringLiteral("yyyy\"年\"m\"月\"")}, {51, QStringLiteral("m\"月\"d\"日\"")},
        {52, QStringLiteral("yyyy\"年\"m\"月\"")}, {53, QStringLiteral("m\"月\"d\"日\"")},
        {54, QStringLiteral("m\"月\"d\"日\"")}, {55, QStringLiteral("上午/下午h\"时\"mm\"分\"")},
        {56, QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"")}, {57, QStringLiteral("yyyy\"年\"m\"月\"")},
        {58, QStringLiteral("m\"月\"d\"日\"")},
    };
    return formats.value(id, GENERAL);
}

QString CellDisplay::serial_date(double serial, bool date1904, bool with_time)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return QString();
    const qint64 seconds = std::llround(serial * 86400.0);
    qint64 days = seconds / 86400;
    const int second_of_day = static_cast<int>(seconds % 86400);
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(days);
    } else {
        // Excel counts 1900-02-29, which never was: day 60 is no day, and
        // from day 61 on its count is one ahead.
        if (days == 60 || days == 0)
            return QString();
        date = QDate(1899, 12, 31).addDays(days < 60 ? days : days - 1);
    }
    if (!date.isValid())
        return QString();
    QString text = QLocale::c().toString(date, DATE_FORMAT);
    if (with_time)
        text += QLatin1Char(' ') + QLocale::c().toString(QTime(0, 0).addSecs(second_of_day), TIME_FORMAT);
    return text;
}

QString CellDisplay::text_of(const QString& value, const QString& format_code, bool date1904)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return value;
    const Parsed& format = parsed(format_code);
    const QStringList& sections = format.sections;
    int chosen = 0;
    double shown_value = number;
    if (number < 0 && sections.size() >= 2) {
        chosen = 1;
        shown_value = -number; // the section writes its own sign, if any
    } else if (number == 0 && sections.size() >= 3) {
        chosen = 2;
    }
    const QString section = sections[chosen];
    std::optional<Digits> exact = digits_of_text(value.trimmed());
    if (exact && chosen == 1)
        exact->negative = false; // the section writes its own sign
    if (section.trimmed().compare(GENERAL, Qt::CaseInsensitive) == 0 || section.trimmed().isEmpty())
        return general(shown_value, exact);
    const Tokens& t = format.tokens[chosen];
    if (t.date || t.time) {
        // A number that names no day (Excel's 29 February 1900, or beyond
        // 9999) is shown as the number.
        const QString shown = date_time_text(number, t, date1904);
        return shown.isEmpty() ? general(number) : shown;
    }
    if (!t.has_placeholder || t.scientific)
        return t.text_at || t.scientific || (t.prefix.isEmpty() && t.suffix.isEmpty()) ? general(shown_value, exact)
                                                                                    : t.prefix + t.suffix;
    Digits digits = exact && !t.percent ? *exact : digits_of(t.percent ? shown_value * 100.0 : shown_value);
    QString text = fixed(digits, t.decimals, t.min_integer);
    if (t.grouping)
        text = with_grouping(text);
    if (text.isEmpty())
        text = QStringLiteral("0");
    return t.prefix + text + t.suffix;
}
