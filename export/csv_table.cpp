#include "export/csv_table.h"

#include "compute/decimal_number.h"
#include "export/record_captions.h"

#include <QStringList>

namespace {

const QString LINE_END = QStringLiteral("\r\n");
const QString RECORD_ID = QStringLiteral("id");
// The longest text Excel takes as a string constant inside a formula.
constexpr int LONGEST_FORMULA_TEXT = 255;

bool looks_like_formula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    const bool starts_formula = first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-')
        || first == QLatin1Char('@') || first == QLatin1Char('\t') || first == QLatin1Char('\r');
    return starts_formula && !parse_decimal(text).has_value();
}

bool has_line_break(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Quoted when it holds a quote, comma or line break.
QString quoted(const QString& text)
{
    if (!text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char(',')) && !has_line_break(text))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Cells already written, joined into one line.
QString line(const QStringList& written)
{
    return written.join(QLatin1Char(',')) + LINE_END;
}

QString row(const QStringList& cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString& text : cells)
        written.append(CsvTable::cell(text));
    return line(written);
}

} // namespace

const QString CsvTable::CHILD_NAME_CAPTION = QStringLiteral("孩子姓名");
const QString CsvTable::CHILD_ID_CAPTION = QStringLiteral("孩子编号");
const QString CsvTable::GENDER_CAPTION = QStringLiteral("性别");
const QString CsvTable::BIRTHDAY_CAPTION = QStringLiteral("出生日期");
const QString CsvTable::CHILD_NOTE_CAPTION = QStringLiteral("孩子备注");
const QString CsvTable::CYCLOPLEGIA_CAPTION = QStringLiteral("散瞳验光");

bool CsvTable::needs_apostrophe(const QString& text)
{
    int start = 0;
    while (start < text.size() && text[start] == QLatin1Char('\''))
        ++start;
    return looks_like_formula(start == 0 ? text : text.mid(start));
}

QString CsvTable::cell(const QString& text)
{
    return quoted(needs_apostrophe(text) ? QLatin1Char('\'') + text : text);
}

QString CsvTable::id_cell(const QString& id)
{
    // Nothing to keep in an empty id; beyond Excel's limit the formula would
    // be refused, while so long a text is no number anyway; and a formula
    // cannot hold a line break typed into an id by hand.
    if (id.isEmpty() || id.size() > LONGEST_FORMULA_TEXT || has_line_break(id))
        return cell(id);
    QString literal = id;
    literal.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    // Inside the formula the id is one string constant, whatever it holds:
    // it cannot call anything.
    return quoted(QStringLiteral("=\"") + literal + QLatin1Char('"'));
}

QByteArray CsvTable::to_bytes(const std::vector<ChildRecords>& children)
{
    QStringList keys = RecordCaptions::stored_keys();
    keys.removeAll(RECORD_ID);
    QStringList header{CHILD_NAME_CAPTION};
    for (const QString& key : keys)
        header.append(RecordCaptions::caption(key));
    // The mark is kept in the care file, beside the record.
    header << CYCLOPLEGIA_CAPTION << RecordCaptions::caption(RECORD_ID) << CHILD_ID_CAPTION << GENDER_CAPTION
           << BIRTHDAY_CAPTION << CHILD_NOTE_CAPTION;

    QString text = row(header);
    for (const ChildRecords& entry : children) {
        const QString name = entry.child.name();
        const QString child_id = id_cell(entry.child.id());
        const QHash<QString, Cycloplegia> marks = entry.care.marks();
        const QStringList about_child{cell(entry.child.gender()), cell(entry.child.birthday_text()),
                                      cell(entry.child.note())};
        for (const Record& record : entry.records) {
            QStringList written{cell(name)};
            for (const QString& key : keys)
                written.append(cell(record.text_or(key.toStdString(), QString())));
            written << cell(cycloplegia_text(marks.value(record.id(), Cycloplegia::unrecorded))) << id_cell(record.id())
                    << child_id << about_child;
            text += line(written);
        }
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}
