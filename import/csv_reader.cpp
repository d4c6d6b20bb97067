#include "import/csv_reader.h"

#include "import/import_file.h"
#include "import/import_limits.h"
#include "import/text_encoding.h"
#include "store/shown_path.h"
#include "store/store_error.h"


namespace {

// The separator of the first line, outside quotes: the tab when it has more
// tabs than commas (Excel's "text (tab delimited)"), a semicolon only when
// it has neither (a spreadsheet set to a European locale), else the comma.
QChar separator_of(const QString& text)
{
    int commas = 0;
    int tabs = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tabs;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
    }
    if (tabs > commas)
        return QLatin1Char('\t');
    if (commas == 0 && semicolons > 0)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

// ="…" as a spreadsheet shows it: the text inside, its doubled quotes single.
QString shown_text(const QString& cell)
{
    if (cell.size() < 3 || !cell.startsWith(QLatin1String("=\"")) || !cell.endsWith(QLatin1Char('"')))
        return cell;
    const QString inside = cell.mid(2, cell.size() - 3);
    QString text;
    text.reserve(inside.size());
    for (int i = 0; i < inside.size(); ++i) {
        if (inside[i] == QLatin1Char('"')) {
            // A lone quote ends the string constant: the formula is more than
            // one text, and is shown as it is.
            if (i + 1 >= inside.size() || inside[i + 1] != QLatin1Char('"'))
                return cell;
            ++i;
        }
        text += inside[i];
    }
    return text;
}

bool all_empty(const QStringList& row)
{
    for (const QString& cell : row) {
        if (!cell.trimmed().isEmpty())
            return false;
    }
    return true;
}

class Parser {
public:
    Parser(const QString& text, SheetTable& table)
        : text_(text)
        , table_(table)
        , separator_(separator_of(text))
    {
    }

    void run()
    {
        const int size = text_.size();
        int i = 0;
        while (i < size) {
            const QChar c = text_[i];
            if (c == QLatin1Char('"') && cell_.isEmpty() && !cell_quoted_) {
                i = quoted_cell(i + 1);
                continue;
            }
            if (c == separator_) {
                end_cell();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && i + 1 < size && text_[i + 1] == QLatin1Char('\n'))
                    ++i;
                end_row();
            } else {
                append(c);
            }
            ++i;
        }
        if (!cell_.isEmpty() || cell_quoted_ || !row_.isEmpty())
            end_row();
    }

private:
    // From just after an opening quote to just after its closing one.
    int quoted_cell(int i)
    {
        const int opened_on = row_number_;
        cell_quoted_ = true;
        const int size = text_.size();
        for (; i < size; ++i) {
            const QChar c = text_[i];
            if (c == QLatin1Char('"')) {
                if (i + 1 < size && text_[i + 1] == QLatin1Char('"')) {
                    append(c);
                    ++i;
                    continue;
                }
                return i + 1;
            }
            append(c);
        }
        throw StoreError(QStringLiteral("文件 “%1” 第 %2 行，第 %3 列的引号没有结束，文件可能不完整，无法读取")
                             .arg(shown_path(table_.file))
                             .arg(opened_on)
                             .arg(row_.size() + 1));
    }

    void append(QChar c)
    {
        if (cell_.size() >= ImportLimits::CELL_CHARACTERS)
            throw StoreError(QStringLiteral("文件 “%1” 第 %2 行，第 %3 列超过 %4 个字符，比表格软件的一格还长，无法导入")
                                 .arg(shown_path(table_.file))
                                 .arg(row_number_)
                                 .arg(row_.size() + 1)
                                 .arg(ImportLimits::CELL_CHARACTERS));
        cell_ += c;
    }

    void end_cell()
    {
        if (row_.size() >= ImportLimits::COLUMNS)
            throw StoreError(QStringLiteral("文件 “%1” 第 %2 行超过 %3 列，无法导入")
                                 .arg(shown_path(table_.file))
                                 .arg(row_number_)
                                 .arg(ImportLimits::COLUMNS));
        row_.append(shown_text(cell_));
        cell_.clear();
        cell_quoted_ = false;
    }

    void end_row()
    {
        end_cell();
        if (!all_empty(row_)) {
            if (static_cast<int>(table_.rows.size()) > ImportLimits::ROWS)
                throw StoreError(QStringLiteral("文件 “%1” 超过 %2 行，无法一次导入。请把它分成几个文件")
                                     .arg(shown_path(table_.file))
                                     .arg(ImportLimits::ROWS));
            table_.rows.push_back(row_);
            table_.row_numbers.push_back(row_number_);
        }
        row_.clear();
        ++row_number_;
    }

    const QString& text_;
    SheetTable& table_;
    const QChar separator_;
    QStringList row_;
    QString cell_;
    bool cell_quoted_ = false;
    // As a spreadsheet numbers the rows: a line break inside quotes stays
    // within its row, and an empty line is a row.
    int row_number_ = 1;
};

} // namespace

SheetTable CsvReader::parse(const QByteArray& bytes, const QString& path)
{
    SheetTable table;
    table.file = path;
    const TextEncoding::Decoded decoded = TextEncoding::decode(bytes, path);
    if (decoded.text.contains(QChar::Null))
        throw StoreError(QStringLiteral("文件 “%1” 含有 NUL 字节，不是 CSV 或文本文件，无法导入").arg(shown_path(path)));
    table.encoding = decoded.encoding;
    Parser(decoded.text, table).run();
    if (table.rows.empty())
        throw StoreError(QStringLiteral("文件 “%1” 是空的，没有可以导入的内容").arg(shown_path(path)));
    return table;
}

SheetTable CsvReader::read(const QString& path)
{
    return parse(ImportFile::read(path), path);
}
