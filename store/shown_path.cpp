#include "store/shown_path.h"

#include <QDir>

namespace {

// The closing partner of an opening quote or bracket, or a null QChar.
QChar closing_of(QChar opening)
{
    switch (opening.unicode()) {
    case u'“':
        return QChar(u'”');
    case u'（':
        return QChar(u'）');
    case u'(':
        return QChar(u')');
    case u'"':
        return QChar(u'"');
    default:
        return QChar();
    }
}

bool starts_a_path(const QString& text, int at)
{
    const auto char_at = [&text](int index) { return index < text.size() ? text.at(index) : QChar(); };
    const QChar first = char_at(at);
    if (first.isLetter() && first.unicode() < 128 && char_at(at + 1) == QLatin1Char(':')
        && is_path_separator(char_at(at + 2)))
        return true;
    if (first == QLatin1Char('\\'))
        return char_at(at + 1) == QLatin1Char('\\') && !char_at(at + 2).isSpace() && !char_at(at + 2).isNull();
    return first == QLatin1Char('/') && !char_at(at + 1).isSpace() && !char_at(at + 1).isNull();
}

} // namespace

QString shown_path(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool is_path_separator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

QList<ShownPathSpan> shown_paths_in(const QString& text)
{
    QList<ShownPathSpan> spans;
    int at = 0;
    while (at < text.size()) {
        const bool line_start = at == 0 || text.at(at - 1) == QLatin1Char('\n');
        const QChar closing = at > 0 ? closing_of(text.at(at - 1)) : QChar();
        if ((line_start || !closing.isNull()) && starts_a_path(text, at)) {
            int end = at;
            while (end < text.size() && text.at(end) != QLatin1Char('\n') && (closing.isNull() || text.at(end) != closing))
                ++end;
            spans.append({at, end - at});
            at = end;
        } else {
            ++at;
        }
    }
    return spans;
}
