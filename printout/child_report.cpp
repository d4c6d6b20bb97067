#include "printout/child_report.h"

#include "compute/care_text.h"
#include "compute/exam_order.h"
#include "compute/growth_text.h"
#include "printout/growth_section.h"
#include "printout/page_flow.h"
#include "printout/report_sheet.h"
#include "printout/report_style.h"
#include "printout/report_table.h"
#include "store/care_manager.h"
#include "store/date_formats.h"
#include "store/record_schema.h"
#include "store/store_error.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <functional>

namespace {

QString text_of(const Record& record, const QString& key)
{
    return record.text_or(key.toStdString(), QString());
}

// Builds the row of a table that holds `text` under `caption`.
using RowOf = std::function<PageFlow::Item(const QString& caption, const QString& text)>;

// The longest start of `text` whose row stays within `limit`, at least one
// character, ending after a space where that keeps a word whole.
int fitting_length(const RowOf& row_of, const QString& caption, const QString& text, qreal limit)
{
    int low = 1;
    int high = text.size();
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (row_of(caption, text.left(middle)).height <= limit)
            low = middle;
        else
            high = middle - 1;
    }
    if (low >= text.size())
        return low;
    // After a space when there is one late enough, so that words stay whole.
    const int space = text.lastIndexOf(QLatin1Char(' '), low - 1);
    if (space >= low / 2)
        return space + 1;
    // Never between the two halves of a character outside the BMP.
    if (text.at(low - 1).isHighSurrogate())
        low = low > 1 ? low - 1 : low + 1;
    return low;
}

// A text too long for one page, such as long notes, as several rows, the
// first of at most `first_limit`, the others of at most `limit`, broken
// between lines where it can be: a row taller than a page would be cut off
// there.
void add_text_rows(std::vector<PageFlow::Item>& rows, const RowOf& row_of, const QString& caption,
                   const QString& text, qreal first_limit, qreal limit)
{
    const PageFlow::Item whole = row_of(caption, text);
    if (whole.height <= first_limit) {
        rows.push_back(whole);
        return;
    }
    const QString continued = caption + QStringLiteral("（续）");
    QString rest = text;
    bool first = true;
    while (!rest.isEmpty()) {
        const QString shown_caption = first ? caption : continued;
        const qreal room = first ? first_limit : limit;
        // Whole lines as long as they fit, else as much of the line as fits.
        int end = 0;
        for (int next = rest.indexOf(QLatin1Char('\n')); ;
             next = rest.indexOf(QLatin1Char('\n'), next + 1)) {
            const int candidate = next < 0 ? rest.size() : next;
            if (row_of(shown_caption, rest.left(candidate)).height > room)
                break;
            end = candidate;
            if (next < 0)
                break;
        }
        if (end == 0)
            end = fitting_length(row_of, shown_caption, rest, room);
        rows.push_back(row_of(shown_caption, rest.left(end)));
        rest = rest.mid(end);
        if (rest.startsWith(QLatin1Char('\n')))
            rest.remove(0, 1);
        first = false;
    }
}

void add_header(ReportSheet& sheet, const ChildReport::Input& input)
{
    sheet.flow.add(sheet.text(QStringLiteral("视力检查报告"), ReportStyle::font(18, true), ReportStyle::text_colour(),
                              Qt::AlignHCenter));
    sheet.flow.add_space(4 * sheet.mm);
    const ReportTable table(sheet.painter, sheet.width, {0.2, 0.8}, ReportStyle::font(10));
    const RowOf row_of = [&table](const QString& caption, const QString& value) {
        return table.row(QStringList{caption, value});
    };
    const qreal page = sheet.flow.page_height();
    // A note of any length, or a name typed that long, continues on the next
    // pages as the exam notes do; the first part fills what is left of this
    // page unless that is too little to start on.
    const auto line = [&](const QString& caption, const QString& value) {
        if (value.isEmpty())
            return;
        const qreal left = sheet.flow.room_left();
        const qreal first_limit = left >= 3 * row_of(caption, QStringLiteral("0")).height ? left : page;
        std::vector<PageFlow::Item> rows;
        add_text_rows(rows, row_of, caption, value, first_limit, page);
        for (const PageFlow::Item& row : rows)
            sheet.flow.add(row);
    };
    line(QStringLiteral("姓名"), input.child.name());
    line(QStringLiteral("性别"), input.child.gender());
    line(QStringLiteral("出生日期"), input.child.birthday_text());
    const auto age = completed_age(input.child.birthday(), input.made);
    if (age)
        line(QStringLiteral("年龄"), age_text(age));
    line(QStringLiteral("备注"), input.child.note());
    line(QStringLiteral("报告生成日期"), input.made.toString(DATE_FORMAT));
    sheet.flow.add_space(6 * sheet.mm);
}

// The rows of one examination in the record form's order: a pair of eyes on
// one row, fields left empty left out; after the refraction, its 散瞳验光
// mark when one was given.
std::vector<PageFlow::Item> examination_rows(const ReportTable& table, const Record& record, Cycloplegia mark,
                                             qreal limit)
{
    std::vector<PageFlow::Item> rows;
    for (const RecordSchema::Field& field : RecordSchema::fields()) {
        if (field.eye_pair) {
            const QString right = text_of(record, field.key + RecordSchema::RIGHT_SUFFIX);
            const QString left = text_of(record, field.key + RecordSchema::LEFT_SUFFIX);
            if (!right.isEmpty() || !left.isEmpty())
                rows.push_back(table.row(QStringList{field.caption, right, left, field.unit}));
            if (field.key == QLatin1String("axis") && mark != Cycloplegia::unrecorded)
                rows.push_back(table.row({{QStringLiteral("散瞳验光"), 1}, {cycloplegia_text(mark), 2}, {QString(), 1}}));
            continue;
        }
        QString value = text_of(record, field.key);
        if (field.kind == RecordSchema::Field::Kind::choice && value == field.choices.value(0))
            value.clear();
        const QString unit = field.unit;
        const RowOf row_of = [&table, &unit](const QString& caption, const QString& text) {
            return table.row({{caption, 1}, {text, 2}, {unit, 1}});
        };
        if (!value.isEmpty())
            add_text_rows(rows, row_of, field.caption, value, limit, limit);
    }
    return rows;
}

void add_examination(ReportSheet& sheet, const Record& record, Cycloplegia mark, int number)
{
    const ReportTable table(sheet.painter, sheet.width, {0.30, 0.27, 0.27, 0.16}, ReportStyle::font(9.5));
    const QString title = QStringLiteral("第 %1 次检查　%2 %3")
                              .arg(QString::number(number), record.date_text(), record.time_text())
                              .trimmed();
    const QStringList columns{QStringLiteral("项目"), QStringLiteral("右眼"), QStringLiteral("左眼"),
                              QStringLiteral("单位")};
    const PageFlow::Item heading = sheet.text(title, ReportStyle::font(11, true), ReportStyle::accent_colour());
    const PageFlow::Item header = table.row(columns, true);
    // Room for the headings a continued table repeats.
    const qreal limit = sheet.flow.page_height() - 3 * (heading.height + header.height);
    const std::vector<PageFlow::Item> rows = examination_rows(table, record, mark, limit);

    qreal total = heading.height + header.height;
    for (const PageFlow::Item& row : rows)
        total += row.height;
    sheet.flow.keep_together(total);
    sheet.flow.add_heading(heading);
    // On the pages it continues on, the table says whose exam it is.
    const PageFlow::Item continued_heading =
        sheet.text(title + QStringLiteral("（续）"), ReportStyle::font(9.5, true), ReportStyle::muted_colour());
    const PageFlow::Item continued{continued_heading.height + header.height,
                                   [continued_heading, header](QPainter& painter, const QRectF& area) {
                                       continued_heading.paint(painter, QRectF(area.topLeft(), QSizeF(area.width(), continued_heading.height)));
                                       header.paint(painter, QRectF(area.left(), area.top() + continued_heading.height,
                                                                    area.width(), header.height));
                                   }};
    sheet.flow.begin_table(header, continued);
    for (const PageFlow::Item& row : rows)
        sheet.flow.add(row);
    sheet.flow.end_table();
    sheet.flow.add_space(5 * sheet.mm);
}

void add_examinations(ReportSheet& sheet, const std::vector<Record>& records, const ChildCare& care)
{
    sheet.add_section_title(QStringLiteral("检查记录（共 %1 次）").arg(records.size()));
    if (records.empty()) {
        sheet.add_paragraph(QStringLiteral("暂无检查记录"), ReportStyle::font(10), ReportStyle::muted_colour());
        sheet.flow.add_space(5 * sheet.mm);
        return;
    }
    int number = 0;
    const QHash<QString, Cycloplegia> marks = care.marks();
    for (const Record& record : records)
        add_examination(sheet, record, marks.value(text_of(record, QStringLiteral("id")), Cycloplegia::unrecorded),
                        ++number);
}

// The foot of every page: whose report it is, with the birthday that tells
// two children of one name apart, the page, and the disclaimer, so that a
// page taken out of the report still says what it is and is not.
struct Footer {
    QString name;
    QString birthday;
    QString made;
};

void paint_footer(QPainter& painter, const QRectF& area, const Footer& footer, const QString& page)
{
    painter.save();
    painter.setFont(ReportStyle::font(8));
    painter.setPen(ReportStyle::muted_colour());
    painter.drawLine(area.topLeft(), area.topRight());
    const QRectF first(area.left(), area.top(), area.width(), area.height() / 2);
    const QRectF second(area.left(), first.bottom(), area.width(), area.height() / 2);
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString rest = QStringLiteral(" · 出生日期 %1 · 视力检查报告 · 生成于 %2")
                             .arg(footer.birthday.isEmpty() ? QStringLiteral("未填") : footer.birthday, footer.made);
    // A name typed very long gives way, never the page number.
    const qreal room = area.width() - metrics.horizontalAdvance(page) - metrics.horizontalAdvance(rest)
        - metrics.horizontalAdvance(QStringLiteral("　"));
    const QString name = metrics.elidedText(footer.name, Qt::ElideRight, std::max<qreal>(room, 0));
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, name + rest);
    painter.drawText(first, Qt::AlignRight | Qt::AlignVCenter, page);
    painter.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, DISCLAIMER);
    painter.restore();
}

} // namespace

ChildReport::Input ChildReport::read(const QString& child_id, const QDate& made)
{
    Input input;
    input.made = made;
    bool found = false;
    for (Child& child : ChildManager::get_children()) {
        if (child.id() == child_id) {
            input.child = std::move(child);
            found = true;
            break;
        }
    }
    // Deleted meanwhile, or the registry was changed by hand.
    if (!found)
        throw StoreError(QStringLiteral("编号为 “%1” 的孩子已不在孩子名单中，无法生成报告").arg(child_id));
    input.records = ExamOrder::sorted(RecordManager::get_records(child_id));
    input.growth = growth_report(input.child.birthday(), input.records, made);
    input.care = CareManager::get_care(child_id);
    input.periods = care_report(input.records, input.care, input.child.birthday(), made);
    return input;
}

bool ChildReport::paint(QPagedPaintDevice& device, const Input& input)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal mm = ReportStyle::mm(device, 1);
    const qreal width = device.width();
    const qreal footer_height = 11 * mm;
    const qreal body_height = device.height() - footer_height;

    PageFlow flow(body_height);
    ReportSheet sheet(painter, flow, width);
    add_header(sheet, input);
    const QDate birthday = input.child.birthday();
    GrowthSection::add(sheet, input.growth, birthday.isValid(),
                       gap_lines(input.growth, birthday, input.made) + care_gap_lines(input.periods, input.care),
                       input.periods, input.care, birthday);
    add_examinations(sheet, input.records, input.care);
    sheet.add_paragraph(DISCLAIMER, ReportStyle::font(10, true), ReportStyle::text_colour());

    const Footer footer{input.child.name(), input.child.birthday_text(),
                        input.made.toString(DATE_FORMAT)};
    const auto& pages = flow.pages();
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            device.newPage();
        for (const PageFlow::Placed& placed : pages[page])
            placed.item.paint(painter, QRectF(0, placed.top, width, placed.item.height));
        paint_footer(painter, QRectF(0, body_height + 2 * mm, width, footer_height - 2 * mm), footer,
                     QStringLiteral("第 %1 / %2 页").arg(page + 1).arg(pages.size()));
    }
    return painter.end();
}
