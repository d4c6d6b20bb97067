#include "import/xlsx_reader.h"

#include "import/cell_display.h"
#include "import/import_file.h"
#include "import/import_limits.h"
#include "import/xlsx_package.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QHash>
#include <QXmlStreamReader>

#include <map>
#include <optional>
#include <vector>

namespace {

const QString WORKBOOK = QStringLiteral("xl/workbook.xml");
const QString WORKBOOK_RELS = QStringLiteral("xl/_rels/workbook.xml.rels");
const QString SHARED_STRINGS = QStringLiteral("xl/sharedStrings.xml");
const QString STYLES = QStringLiteral("xl/styles.xml");

[[noreturn]] void damaged(const QString& file, const QString& part, const QString& why)
{
    throw StoreError(QStringLiteral("文件 “%1” 已损坏（%2：%3），无法导入").arg(shown_path(file), part, why));
}

void check_xml(const QXmlStreamReader& xml, const QString& file, const QString& part)
{
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        damaged(file, part, QStringLiteral("第 %1 行 %2").arg(xml.lineNumber()).arg(xml.errorString()));
    if (xml.hasError())
        damaged(file, part, QStringLiteral("内容不完整"));
}

QByteArray required_part(const XlsxPackage& package, const QString& name)
{
    std::optional<QByteArray> part = package.part(name);
    if (!part)
        throw StoreError(QStringLiteral("文件 “%1” 不是完整的 .xlsx 工作簿（缺少 %2），无法导入").arg(shown_path(package.file()), name));
    return *part;
}

// OOXML writes characters that XML cannot hold as _xHHHH_ (a carriage
// return is _x000D_), and a literal "_x" as _x005F_x.
QString unescaped(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x')
            && text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                result += QChar(static_cast<ushort>(code));
                i += 6;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// The text of an element holding <t> pieces (a shared string's <si> or an
// inline string's <is>), phonetic runs (<rPh>) left out; the reader stands
// on the element's start and ends on its end.
QString rich_text(QXmlStreamReader& xml)
{
    QString text;
    int phonetic_depth = 0;
    const int start_depth = 1;
    int depth = start_depth;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic_depth;
            else if (xml.name() == QLatin1String("t") && phonetic_depth == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements), --depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic_depth;
            if (--depth < start_depth)
                break;
        }
        if (text.size() > ImportLimits::CELL_CHARACTERS)
            break;
    }
    return unescaped(text);
}

QStringList shared_strings(const XlsxPackage& package)
{
    QStringList strings;
    const std::optional<QByteArray> part = package.part(SHARED_STRINGS);
    if (!part)
        return strings;
    QXmlStreamReader xml(*part);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("si"))
            continue;
        strings.append(rich_text(xml));
        if (strings.size() > ImportLimits::ROWS * 50)
            throw StoreError(QStringLiteral("文件 “%1” 中的文字超过导入能处理的数量").arg(shown_path(package.file())));
    }
    check_xml(xml, package.file(), SHARED_STRINGS);
    return strings;
}

// The number format of each cell style (the index a cell's s= gives).
std::vector<QString> style_formats(const XlsxPackage& package)
{
    std::vector<QString> formats;
    const std::optional<QByteArray> part = package.part(STYLES);
    if (!part)
        return formats;
    QHash<int, QString> custom;
    bool in_cell_xfs = false;
    QXmlStreamReader xml(*part);
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                custom.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                              xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                in_cell_xfs = true;
            } else if (name == QLatin1String("xf") && in_cell_xfs) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                formats.push_back(custom.contains(id) ? custom.value(id) : CellDisplay::builtin_format(id));
                if (formats.size() > 1000000)
                    damaged(package.file(), STYLES, QStringLiteral("样式过多"));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs")) {
            in_cell_xfs = false;
        }
    }
    check_xml(xml, package.file(), STYLES);
    return formats;
}

// "B12" as column 1 and row 12; nothing when it is no cell reference.
std::optional<std::pair<int, int>> cell_reference(const QStringRef& reference)
{
    int column = 0;
    int i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const QChar upper = reference[i].toUpper();
        if (upper < QLatin1Char('A') || upper > QLatin1Char('Z') || i >= 3)
            return std::nullopt;
        column = column * 26 + (upper.unicode() - 'A' + 1);
    }
    if (i == 0 || i == reference.size())
        return std::nullopt;
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    if (!ok || row < 1)
        return std::nullopt;
    return std::make_pair(column - 1, row);
}

QString part_path(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

class SheetParser {
public:
    SheetParser(const XlsxPackage& package, const QString& part, bool date1904)
        : package_(package)
        , part_(part)
        , date1904_(date1904)
        , strings_(shared_strings(package))
        , formats_(style_formats(package))
    {
    }

    // The rows by number, each with its cells by column.
    using Rows = std::vector<std::pair<int, std::vector<std::pair<int, QString>>>>;

    Rows cells()
    {
        const QByteArray content = required_part(package_, part_);
        QXmlStreamReader xml(content);
        int row = 0;
        int column = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("row")) {
                bool ok = false;
                const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                row = ok && number > row ? number : row + 1;
                column = -1;
                if (row > 1048576)
                    damaged(package_.file(), part_, QStringLiteral("行号 %1 超出范围").arg(row));
            } else if (xml.name() == QLatin1String("c")) {
                cell(xml, row, column);
            }
        }
        check_xml(xml, package_.file(), part_);
        return std::move(cells_);
    }

private:
    void cell(QXmlStreamReader& xml, int row, int& column)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        if (const auto place = cell_reference(attributes.value(QLatin1String("r")))) {
            column = place->first;
            row = place->second;
        } else {
            ++column;
        }
        if (column >= ImportLimits::COLUMNS)
            throw StoreError(QStringLiteral("文件 “%1” 第 %2 行超过 %3 列，无法导入")
                                 .arg(shown_path(package_.file()))
                                 .arg(row)
                                 .arg(ImportLimits::COLUMNS));
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.value(QLatin1String("s")).toInt();
        QString value;
        bool has_value = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText();
                has_value = true;
            } else if (xml.name() == QLatin1String("is")) {
                value = rich_text(xml);
                has_value = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!has_value)
            return;
        const QString shown = shown_text(type, value, style, row, column);
        if (shown.isEmpty())
            return;
        if (cells_.empty() || cells_.back().first != row) {
            if (static_cast<int>(cells_.size()) > ImportLimits::ROWS)
                throw StoreError(QStringLiteral("文件 “%1” 超过 %2 行，无法一次导入。请把它分成几个文件")
                                     .arg(shown_path(package_.file()))
                                     .arg(ImportLimits::ROWS));
            cells_.push_back({row, {}});
        }
        cells_.back().second.emplace_back(column, shown.left(ImportLimits::CELL_CHARACTERS));
    }

    QString shown_text(const QString& type, const QString& value, int style, int row, int column) const
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= strings_.size())
                damaged(package_.file(), part_,
                        QStringLiteral("第 %1 行，第 %2 列（%3）指向不存在的文字").arg(row).arg(column + 1).arg(SheetTable::column_letters(column)));
            return strings_[index];
        }
        if (type == QLatin1String("inlineStr") || type == QLatin1String("str") || type == QLatin1String("e"))
            return unescaped(value);
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == QLatin1String("d"))
            return value.left(10);
        const QString format = style >= 0 && style < static_cast<int>(formats_.size()) ? formats_[static_cast<std::size_t>(style)]
                                                                                       : CellDisplay::builtin_format(0);
        return CellDisplay::text_of(value, format, date1904_);
    }

    const XlsxPackage& package_;
    const QString part_;
    const bool date1904_;
    const QStringList strings_;
    const std::vector<QString> formats_;
    Rows cells_;
};

// Rows in order of their numbers and cells in order of their columns, a
// later cell of the same place winning: a sheet written out of order, or with
// a row twice, still reads as a spreadsheet shows it. Sheets as Excel and
// LibreOffice write them are in order already and pass as they are.
SheetParser::Rows in_order(SheetParser::Rows rows)
{
    bool ordered = true;
    for (std::size_t i = 0; i < rows.size() && ordered; ++i) {
        ordered = i == 0 || rows[i].first > rows[i - 1].first;
        const auto& cells = rows[i].second;
        for (std::size_t k = 1; k < cells.size() && ordered; ++k)
            ordered = cells[k].first > cells[k - 1].first;
    }
    if (ordered)
        return rows;
    std::map<int, std::map<int, QString>> sorted;
    for (auto& [row, cells] : rows) {
        auto& columns = sorted[row];
        for (auto& [column, text] : cells)
            columns[column] = std::move(text);
    }
    SheetParser::Rows result;
    for (auto& [row, columns] : sorted)
        result.push_back({row, std::vector<std::pair<int, QString>>(columns.begin(), columns.end())});
    return result;
}

} // namespace

XlsxReader::XlsxReader(const QByteArray& bytes, const QString& path)
    : path_(path)
    , bytes_(bytes)
{
    const XlsxPackage package(bytes_, path_);
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(required_part(package, WORKBOOK_RELS));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
        check_xml(xml, path_, WORKBOOK_RELS);
    }
    QXmlStreamReader xml(required_part(package, WORKBOOK));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("workbookPr")) {
            const QString date1904 = xml.attributes().value(QLatin1String("date1904")).toString();
            date1904_ = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString relation;
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == QLatin1String("id"))
                    relation = attribute.value().toString();
            }
            if (!targets.contains(relation))
                continue;
            sheet_names_.append(xml.attributes().value(QLatin1String("name")).toString());
            sheet_parts_.append(part_path(targets.value(relation)));
        }
    }
    check_xml(xml, path_, WORKBOOK);
    if (sheet_names_.isEmpty())
        throw StoreError(QStringLiteral("文件 “%1” 中没有工作表，没有可以导入的内容").arg(shown_path(path_)));
}

XlsxReader XlsxReader::open(const QString& path)
{
    return XlsxReader(ImportFile::read(path), path);
}

SheetTable XlsxReader::sheet(int index) const
{
    if (index < 0 || index >= sheet_parts_.size())
        throw StoreError(QStringLiteral("文件 “%1” 中没有第 %2 个工作表").arg(shown_path(path_)).arg(index + 1));
    const XlsxPackage package(bytes_, path_);
    SheetParser parser(package, sheet_parts_[index], date1904_);
    const SheetParser::Rows cells = in_order(parser.cells());
    SheetTable table;
    table.file = path_;
    table.sheet = sheet_names_[index];
    int width = 0;
    for (const auto& [row, columns] : cells)
        width = columns.empty() ? width : std::max(width, columns.back().first + 1);
    // A few cells far apart would make a huge table of empty ones.
    if (static_cast<qint64>(width) * static_cast<qint64>(cells.size()) > ImportLimits::SHEET_CELLS)
        throw StoreError(QStringLiteral("文件 “%1” 的工作表 “%2” 有 %3 行、%4 列，超过了导入能处理的大小")
                             .arg(shown_path(path_), sheet_names_[index])
                             .arg(cells.size())
                             .arg(width));
    for (const auto& [row, columns] : cells) {
        QStringList cells_of_row;
        cells_of_row.reserve(width);
        bool empty = true;
        for (const auto& [column, text] : columns) {
            while (cells_of_row.size() < column)
                cells_of_row.append(QString());
            cells_of_row.append(text);
            empty = empty && text.trimmed().isEmpty();
        }
        if (empty)
            continue;
        while (cells_of_row.size() < width)
            cells_of_row.append(QString());
        table.rows.push_back(cells_of_row);
        table.row_numbers.push_back(row);
    }
    if (table.rows.empty())
        throw StoreError(QStringLiteral("文件 “%1” 的工作表 “%2” 是空的，没有可以导入的内容").arg(shown_path(path_), table.sheet));
    return table;
}
