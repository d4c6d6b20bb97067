#include "export/csv_table.h"

#include "compute/decimal_number.h"
#include "export/record_captions.h"
#include "store/field_text.h"

#include <QStringList>

namespace {

const QString LINE_END = QStringLiteral("\r\n");

bool looks_like_formula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    const bool starts_formula = first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
        || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
    return starts_formula && !parse_decimal(text).has_value();
}

QString row(const QStringList& cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString& text : cells)
        written.append(CsvTable::cell(text));
    return written.join(QLatin1Char(',')) + LINE_END;
}

} // namespace

QString CsvTable::cell(const QString& text)
{
    const QString guarded = looks_like_formula(text) ? QLatin1Char('\'') + text : text;
    const bool needs_quotes = guarded.contains(QLatin1Char('"')) || guarded.contains(QLatin1Char(','))
        || guarded.contains(QLatin1Char('\n')) || guarded.contains(QLatin1Char('\r'));
    if (!needs_quotes)
        return guarded;
    QString quoted = guarded;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CsvTable::to_bytes(const std::vector<ChildRecords>& children)
{
    const QStringList& keys = RecordCaptions::stored_keys();
    QStringList header{QStringLiteral("孩子姓名")};
    for (const QString& key : keys)
        header.append(RecordCaptions::caption(key));

    QString text = row(header);
    for (const ChildRecords& entry : children) {
        const QString name = field_text_or(entry.child, "name", QString());
        for (const Record& record : entry.records) {
            QStringList cells{name};
            for (const QString& key : keys)
                cells.append(field_text_or(record, key.toStdString(), QString()));
            text += row(cells);
        }
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
