// Reading the sheets an import brings in: CSV and tab-separated text in the
// encodings spreadsheets write, .xlsx workbooks as LibreOffice writes them
// and as a hostile file might be, cells as a spreadsheet shows them, the
// dates and the captions a parent's sheet uses.
#include "import/caption_match.h"
#include "import/cell_display.h"
#include "import/csv_reader.h"
#include "import/import_dates.h"
#include "import/xlsx_reader.h"
#include "store/store_error.h"
#include "support/xlsx_parts.h"

#include <QDir>
#include <QTest>
#include <QTextCodec>

#include <functional>

namespace {

const QString FIXTURES = QStringLiteral(KELVARO_IMPORT_FIXTURES);

const QStringList CAPTIONS = {QStringLiteral("孩子姓名"), QStringLiteral("检查日期"), QStringLiteral("时间"),
                              QStringLiteral("右眼球镜"), QStringLiteral("左眼球镜"), QStringLiteral("柱镜(右)"),
                              QStringLiteral("柱镜(左)"), QStringLiteral("轴位 右"), QStringLiteral("眼轴 右"),
                              QStringLiteral("眼轴 左"), QStringLiteral("裸眼视力(右)"), QStringLiteral("裸眼视力(左)"),
                              QStringLiteral("检查地点"), QStringLiteral("备注")};

// The first sheet of exam_sheet.fods as LibreOffice shows it; `dotted` is
// the one date that the .xlsx stores as a date (shown 2024.12.5).
std::vector<QStringList> family_rows(const QString& dotted)
{
    const auto row = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char('|')); };
    return {CAPTIONS,
            row("小明|2024-05-10|09:30|-1.50|-1.25|-0.50||180|23.80|23.75|4.8|5.0|市眼科医院|"),
            row("小明|2024/11/2||-1.75|-1.50||||24.10|24.00|4.7|||复查"),
            row("小红|2024年6月1日|14:05|+0.50|+0.25|-0.75|-0.50|90|||5.0|5.1|社区医院, 二楼|"),
            QStringList{QStringLiteral("小红"), dotted} + row("|0.00|-0.25||||22.90|22.85||||"),
            row("小红|20250110||-0.25|||||||看不清|4.9||散瞳后复查\n医生说下次三个月后"),
            row("小明|明天||-2.00||||||||||")};
}

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += static_cast<char>(c.unicode() & 0xFF), bytes += static_cast<char>(c.unicode() >> 8);
    return bytes;
}

QByteArray gbk(const QString& text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// The StoreError's text, or empty when `read` succeeded.
QString error_of(const std::function<void()>& read)
{
    try {
        read();
    } catch (const StoreError& error) {
        return error.description();
    }
    return QString();
}

} // namespace

class TestImportReaders : public QObject {
    Q_OBJECT

private slots:
    void xlsx_from_libreoffice_shows_cells_as_the_sheet_does()
    {
        const XlsxReader workbook = XlsxReader::open(FIXTURES + QStringLiteral("/exam_sheet.xlsx"));
        QCOMPARE(workbook.sheet_names(), (QStringList{QStringLiteral("全家"), QStringLiteral("小明复查")}));
        const SheetTable table = workbook.sheet();
        QCOMPARE(table.sheet, QStringLiteral("全家"));
        QCOMPARE(table.encoding, QString());
        QCOMPARE(table.rows, family_rows(QStringLiteral("2024-12-05")));
        QCOMPARE(table.row_numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    }

    void xlsx_second_sheet_chosen()
    {
        const SheetTable table = XlsxReader::open(FIXTURES + QStringLiteral("/exam_sheet.xlsx")).sheet(1);
        QCOMPARE(table.sheet, QStringLiteral("小明复查"));
        // A date typed as a bare number stays a number here; the date reader
        // takes it for Excel's serial date.
        QCOMPARE(table.rows, (std::vector<QStringList>{{QStringLiteral("日期"), QStringLiteral("R S"), QStringLiteral("L S")},
                                                       {QStringLiteral("45500"), QStringLiteral("-2.25"), QStringLiteral("-2.00")},
                                                       {QStringLiteral("2025-03-01"), QStringLiteral("-2.50"), QString()}}));
    }

    void gbk_csv_from_libreoffice()
    {
        const SheetTable table = CsvReader::read(FIXTURES + QStringLiteral("/exam_sheet_gbk.csv"));
        QCOMPARE(table.encoding, QStringLiteral("GB18030（GBK）"));
        QCOMPARE(table.rows, family_rows(QStringLiteral("2024.12.5")));
        // The note's line break stays inside its row, as a spreadsheet counts them.
        QCOMPARE(table.row_numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    }

    void csv_text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<std::vector<QStringList>>("rows");
        const std::vector<QStringList> plain = {{QStringLiteral("日期"), QStringLiteral("球镜")},
                                                {QStringLiteral("2024-05-10"), QStringLiteral("-1.50")}};
        QTest::newRow("UTF-8") << QByteArray("日期,球镜\n2024-05-10,-1.50\n") << QStringLiteral("UTF-8") << plain;
        QTest::newRow("UTF-8 with BOM, CR LF") << QByteArray("\xEF\xBB\xBF日期,球镜\r\n2024-05-10,-1.50\r\n")
                                               << QStringLiteral("UTF-8（带 BOM）") << plain;
        QTest::newRow("GBK") << gbk(QStringLiteral("日期,球镜\r\n2024-05-10,-1.50\r\n")) << QStringLiteral("GB18030（GBK）") << plain;
        QTest::newRow("tabs") << QByteArray("日期\t球镜\n2024-05-10\t-1.50") << QStringLiteral("UTF-8") << plain;
        QTest::newRow("UTF-16 tabs, as Excel's Unicode text")
            << (QByteArray("\xFF\xFE") + utf16le(QStringLiteral("日期\t球镜\r\n2024-05-10\t-1.50\r\n")))
            << QStringLiteral("UTF-16") << plain;
        QTest::newRow("semicolons") << QByteArray("日期;球镜\n2024-05-10;-1.50\n") << QStringLiteral("UTF-8") << plain;
        QTest::newRow("lone CR") << QByteArray("日期,球镜\r2024-05-10,-1.50\r") << QStringLiteral("UTF-8") << plain;
        QTest::newRow("empty lines left out") << QByteArray("\n日期,球镜\n,\n\n2024-05-10,-1.50\n\n") << QStringLiteral("UTF-8") << plain;
        QTest::newRow("quotes, commas and line breaks")
            << QByteArray("a,b\n\"x, \"\"y\"\"\",\"1\r\n2\"\n") << QStringLiteral("UTF-8")
            << std::vector<QStringList>{{QStringLiteral("a"), QStringLiteral("b")},
                                        {QStringLiteral("x, \"y\""), QStringLiteral("1\r\n2")}};
        QTest::newRow("the export's id formulas")
            << QByteArray("a,b,c\n\"=\"\"20240105093500\"\"\",=\"007\",\"=\"\"a\"\"&B1\"\n") << QStringLiteral("UTF-8")
            << std::vector<QStringList>{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                        {QStringLiteral("20240105093500"), QStringLiteral("007"), QStringLiteral("=\"a\"&B1")}};
        QTest::newRow("short rows") << QByteArray("a,b,c\n1\n") << QStringLiteral("UTF-8")
                                    << std::vector<QStringList>{{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                                                {QStringLiteral("1")}};
    }

    void csv_text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(std::vector<QStringList>, rows);
        const SheetTable table = CsvReader::parse(bytes, QStringLiteral("/tmp/表.csv"));
        QCOMPARE(table.encoding, encoding);
        QCOMPARE(table.rows, rows);
    }

    void unreadable_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("workbook");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty text") << QByteArray() << false << QStringLiteral("“%1” 是空的");
        QTest::newRow("only separators") << QByteArray(",,\n\t\n") << false << QStringLiteral("“%1” 是空的");
        QTest::newRow("open quote") << QByteArray("a,b\n1,2\n3,\"4\n") << false
                                    << QStringLiteral("“%1” 第 3 行，第 2 列的引号没有结束");
        QTest::newRow("neither UTF-8 nor GB18030") << QByteArray("a\nb\n\x81\x20\xFF") << false
                                                   << QStringLiteral("无法识别文件 “%1” 的文字编码：第 3 行起");
        QTest::newRow("bad UTF-8 after a BOM") << QByteArray("\xEF\xBB\xBF" "a\nb\xC3(") << false
                                               << QStringLiteral("“%1” 以 UTF-8 标记开头，但第 2 行");
        QTest::newRow("NUL bytes") << QByteArray("a,b\n\0\0", 6) << false << QStringLiteral("“%1” 含有 NUL 字节");
        QTest::newRow("too many columns") << (QByteArray("a") + QByteArray(1000, ',')) << false
                                          << QStringLiteral("“%1” 第 1 行超过 1000 列");
        QTest::newRow("empty workbook file") << QByteArray() << true << QStringLiteral("“%1” 是空的");
        QTest::newRow("encrypted workbook") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" "rest") << true
                                            << QStringLiteral("“%1” 是加了密码的工作簿");
        QTest::newRow("no workbook") << QByteArray("hello") << true << QStringLiteral("“%1” 不是 .xlsx 工作簿");
        QTest::newRow("cut-off zip") << one_sheet_xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").left(120) << true
                                     << QStringLiteral("“%1” 已损坏");
        QTest::newRow("zip without a workbook") << xlsx_of({{QStringLiteral("a.txt"), "x"}}) << true
                                                << QStringLiteral("“%1” 不是完整的 .xlsx 工作簿（缺少 xl/_rels/workbook.xml.rels）");
        QTest::newRow("broken sheet XML") << one_sheet_xlsx("<row r=\"1\"><c r=\"A1\"><v>1</c></row>") << true
                                          << QStringLiteral("“%1” 已损坏（xl/worksheets/sheet1.xml：第 1 行");
        QTest::newRow("string that is not there") << one_sheet_xlsx("<row r=\"1\"><c r=\"C1\" t=\"s\"><v>7</v></c></row>") << true
                                                  << QStringLiteral("第 1 行，第 3 列（C）指向不存在的文字");
        QTest::newRow("empty sheet") << one_sheet_xlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t> </t></is></c></row>") << true
                                     << QStringLiteral("工作表 “表1” 是空的");
        QTest::newRow("cells far apart")
            << one_sheet_xlsx("<row r=\"1\"><c r=\"ALM1\"><v>1</v></c></row><row r=\"90000\"><c r=\"A90000\"><v>1</v></c></row>") << true
            << QStringLiteral("“%1” 第 1 行超过 1000 列");
    }

    void unreadable_files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, workbook);
        QFETCH(QString, said);
        const QString path = QStringLiteral("/tmp/表");
        const QString error = error_of([&]() {
            if (workbook)
                XlsxReader(bytes, path).sheet();
            else
                CsvReader::parse(bytes, path);
        });
        // The file as the program names it, with the system's separators.
        if (said.contains(QLatin1String("%1")))
            said = said.arg(QDir::toNativeSeparators(path));
        QVERIFY2(error.contains(said), qPrintable(error));
    }

    void zip_bomb_refused_while_unpacking()
    {
        // 300 MB of one repeated row deflate to well under a megabyte.
        const QByteArray row = "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>";
        QByteArray rows;
        rows.reserve(300 * 1024 * 1024);
        while (rows.size() < 300 * 1024 * 1024)
            rows += row.repeated(4096);
        const QByteArray bomb = one_sheet_xlsx(rows);
        QVERIFY(bomb.size() < 4 * 1024 * 1024);
        const QString error = error_of([&]() { XlsxReader(bomb, QStringLiteral("/tmp/表.xlsx")).sheet(); });
        QVERIFY2(error.contains(QStringLiteral("xl/worksheets/sheet1.xml 解压后超过 256 MB")), qPrintable(error));
    }

    void workbook_cells_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("shared rich text without phonetics")
            << QByteArray("<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>") << QStringList{QStringLiteral("王小明"), QStringLiteral("a\rb_x")};
        QTest::newRow("inline and formula strings, booleans, errors")
            << QByteArray("<c t=\"inlineStr\"><is><t>近视</t></is></c><c t=\"str\"><f>A1</f><v>左眼</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c>")
            << QStringList{QStringLiteral("近视"), QStringLiteral("左眼"), QStringLiteral("TRUE"), QStringLiteral("#N/A")};
        QTest::newRow("formats by style")
            << QByteArray("<c s=\"1\"><v>-1.5</v></c><c s=\"2\"><v>45422</v></c><c s=\"3\"><v>0.5</v></c><c s=\"0\"><v>4.5999999999999996</v></c><c s=\"9\"><v>2</v></c>")
            << QStringList{QStringLiteral("-1.50"), QStringLiteral("2024-05-10"), QStringLiteral("+0.50"), QStringLiteral("4.6"), QStringLiteral("2")};
        QTest::newRow("cells placed by reference") << QByteArray("<c r=\"C1\"><v>3</v></c><c r=\"A1\"><v>1</v></c>")
                                                   << QStringList{QStringLiteral("1"), QString(), QStringLiteral("3")};
    }

    void workbook_cells()
    {
        QFETCH(QByteArray, cells);
        QFETCH(QStringList, shown);
        const QByteArray shared = "<si><r><t>王</t></r><r><t>小明</t></r><rPh><t>wang</t></rPh></si><si><t>a_x000D_b_x005F_x</t></si>";
        const QByteArray formats = "<numFmt numFmtId=\"164\" formatCode=\"0.00\"/><numFmt numFmtId=\"165\" formatCode=\"\\+0.00;\\-0.00;0.00\"/>";
        const QByteArray xfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"14\"/><xf numFmtId=\"165\"/>";
        const SheetTable table = XlsxReader(one_sheet_xlsx("<row r=\"1\">" + cells + "</row>", shared, formats, xfs),
                                            QStringLiteral("/tmp/表.xlsx"))
                                     .sheet();
        QCOMPARE(table.rows, (std::vector<QStringList>{shown}));
    }

    void cell_display_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        QTest::newRow("trailing zeros") << "-1.5" << "0.00" << "-1.50";
        QTest::newRow("15 digits, half away from zero") << "2.675" << "0.00" << "2.68";
        QTest::newRow("negative half") << "-0.125" << "0.00" << "-0.13";
        QTest::newRow("rounds to zero") << "-0.001" << "0.00" << "0.00";
        QTest::newRow("one decimal") << "5" << "0.0" << "5.0";
        QTest::newRow("plus sign section") << "0.5" << "\\+0.00;\\-0.00;0.00" << "+0.50";
        QTest::newRow("minus sign section") << "-0.25" << "\\+0.00;\\-0.00;0.00" << "-0.25";
        QTest::newRow("zero section") << "0" << "\\+0.00;\\-0.00;0.00" << "0.00";
        QTest::newRow("quoted plus") << "1.25" << "\"+\"0.00" << "+1.25";
        QTest::newRow("grouping") << "1234.5" << "#,##0.00" << "1,234.50";
        QTest::newRow("percent") << "0.125" << "0.0%" << "12.5%";
        QTest::newRow("units after") << "23.8" << "0.00\" mm\"" << "23.80 mm";
        QTest::newRow("general keeps 15 digits") << "0.30000000000000004" << "General" << "0.3";
        QTest::newRow("general integer") << "20240510" << "General" << "20240510";
        QTest::newRow("general negative") << "-1.25" << "General" << "-1.25";
        QTest::newRow("text format") << "12" << "@" << "12";
        QTest::newRow("ISO date") << "45422" << "yyyy\\-mm\\-dd" << "2024-05-10";
        QTest::newRow("Chinese date") << "45422" << "yyyy\"年\"m\"月\"d\"日\"" << "2024-05-10";
        QTest::newRow("dotted date") << "45631" << "yyyy\\.m\\.d" << "2024-12-05";
        QTest::newRow("US date") << "45422" << "m/d/yy" << "2024-05-10";
        QTest::newRow("date and time") << "45422.5" << "yyyy-mm-dd h:mm" << "2024-05-10 12:00";
        QTest::newRow("time") << "0.395833333333333" << "hh:mm" << "09:30";
        QTest::newRow("time with seconds and AM/PM") << "0.6" << "h:mm:ss AM/PM" << "14:24";
        QTest::newRow("minutes and seconds") << "0.0104166666666667" << "mm:ss" << "00:15";
        QTest::newRow("elapsed hours") << "1.5" << "[h]:mm" << "36:00";
        QTest::newRow("1900's leap day") << "60" << "yyyy-mm-dd" << "60";
        QTest::newRow("before the leap day") << "59" << "yyyy-mm-dd" << "1900-02-28";
        QTest::newRow("after the leap day") << "61" << "yyyy-mm-dd" << "1900-03-01";
        QTest::newRow("not a number") << "abc" << "0.00" << "abc";
    }

    void cell_display()
    {
        QFETCH(QString, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        QCOMPARE(CellDisplay::text_of(value, format), shown);
    }

    void date1904()
    {
        QCOMPARE(CellDisplay::text_of(QStringLiteral("43960"), QStringLiteral("yyyy-mm-dd"), true), QStringLiteral("2024-05-10"));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        const QDate may10(2024, 5, 10);
        QTest::newRow("ISO") << "2024-05-10" << may10 << "";
        QTest::newRow("slashes") << "2024/5/10" << may10 << "";
        QTest::newRow("dots") << "2024.5.10" << may10 << "";
        QTest::newRow("Chinese") << "2024年5月10日" << may10 << "";
        QTest::newRow("Chinese without 日") << "2024年5月10" << may10 << "";
        QTest::newRow("full-width digits") << "２０２４年５月１０日" << may10 << "";
        QTest::newRow("eight digits") << "20240510" << may10 << "";
        QTest::newRow("Excel serial") << "45422" << may10 << "";
        QTest::newRow("Excel serial with a time") << "45422.375" << may10 << "09:00";
        QTest::newRow("with a time") << "2024-05-10 09:30" << may10 << "09:30";
        QTest::newRow("with seconds") << "2024/5/10 9:30:15" << may10 << "09:30";
        QTest::newRow("with 下午") << "2024年5月10日 下午3:05" << may10 << "15:05";
        QTest::newRow("spaces around") << " 2024-05-10 " << may10 << "";
        QTest::newRow("no such day") << "2024-02-30" << QDate() << "";
        QTest::newRow("mixed separators") << "2024-5/10" << QDate() << "";
        QTest::newRow("Excel's leap day") << "60" << QDate() << "";
        QTest::newRow("word") << "明天" << QDate() << "";
        QTest::newRow("day first") << "10/5/2024" << QDate() << "";
        QTest::newRow("bad time after") << "2024-05-10 25:00" << QDate() << "";
        QTest::newRow("empty") << "" << QDate() << "";
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        const auto read = ImportDates::date_of(text);
        QCOMPARE(read.has_value(), date.isValid());
        if (!read)
            return;
        QCOMPARE(read->date, date);
        QCOMPARE(read->time ? read->time->toString(QStringLiteral("HH:mm")) : QString(), time);
    }

    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("time");
        QTest::newRow("short hour") << "9:30" << "09:30";
        QTest::newRow("seconds dropped") << "09:30:59" << "09:30";
        QTest::newRow("Chinese") << "9时30分" << "09:30";
        QTest::newRow("点") << "14点05分" << "14:05";
        QTest::newRow("上午 12") << "上午12:10" << "00:10";
        QTest::newRow("PM") << "3:15 PM" << "15:15";
        QTest::newRow("full-width colon") << "9：30" << "09:30";
        QTest::newRow("fraction of a day") << "0.5" << "12:00";
        QTest::newRow("no such hour") << "24:00" << "";
        QTest::newRow("13 PM") << "13:00 PM" << "";
        QTest::newRow("words") << "上午" << "";
    }

    void times()
    {
        QFETCH(QString, text);
        QFETCH(QString, time);
        const auto read = ImportDates::time_of(text);
        QCOMPARE(read ? read->toString(QStringLiteral("HH:mm")) : QString(), time);
    }

    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        const int field = static_cast<int>(ColumnTarget::Kind::field);
        QTest::newRow("the export's") << "球镜 (S) 右眼" << field << "sphere_right";
        QTest::newRow("右眼球镜") << "右眼球镜" << field << "sphere_right";
        QTest::newRow("球镜(右)") << "球镜(右)" << field << "sphere_right";
        QTest::newRow("full-width brackets") << "球镜（左）" << field << "sphere_left";
        QTest::newRow("OD SPH") << "OD SPH" << field << "sphere_right";
        QTest::newRow("os sph, lower case") << "os sph" << field << "sphere_left";
        QTest::newRow("R S") << "R S" << field << "sphere_right";
        QTest::newRow("L C") << "L C" << field << "cylinder_left";
        QTest::newRow("眼轴 右") << "眼轴 右" << field << "axl_right";
        QTest::newRow("unit in brackets") << "眼轴(mm) 左" << field << "axl_left";
        QTest::newRow("AL OD") << "AL OD" << field << "axl_right";
        QTest::newRow("AX L is the axis") << "AX L" << field << "axis_left";
        QTest::newRow("AXL alone is neither") << "AXL" << 0 << "";
        QTest::newRow("RS is too short to be sure") << "RS" << 0 << "";
        QTest::newRow("右眼裸眼视力") << "右眼裸眼视力" << field << "naked_right";
        QTest::newRow("矫正视力 左") << "矫正视力 左" << field << "corrected_left";
        QTest::newRow("IOP OD") << "IOP OD" << field << "iop_right";
        QTest::newRow("pupillary distance") << "瞳距" << field << "pd";
        QTest::newRow("date") << "检查日期" << field << "date";
        QTest::newRow("date, short") << "日期" << field << "date";
        QTest::newRow("date with a colon") << "日期：" << field << "date";
        QTest::newRow("notes") << "备注" << field << "notes";
        QTest::newRow("child's name") << "孩子姓名" << static_cast<int>(ColumnTarget::Kind::child_name) << "";
        QTest::newRow("name") << "姓名" << static_cast<int>(ColumnTarget::Kind::child_name) << "";
        QTest::newRow("child id") << "孩子编号" << static_cast<int>(ColumnTarget::Kind::child_id) << "";
        QTest::newRow("record id") << "记录编号" << static_cast<int>(ColumnTarget::Kind::record_id) << "";
        QTest::newRow("birthday") << "出生日期" << static_cast<int>(ColumnTarget::Kind::birthday) << "";
        QTest::newRow("dilation") << "散瞳验光" << static_cast<int>(ColumnTarget::Kind::dilation) << "";
        QTest::newRow("unknown") << "视力表类型" << 0 << "";
        QTest::newRow("eye alone") << "右眼" << 0 << "";
    }

    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(int, kind);
        QFETCH(QString, key);
        const ColumnTarget target = CaptionMatch::target_of(caption);
        QCOMPARE(static_cast<int>(target.kind), kind);
        QCOMPARE(target.key, key);
    }
};

QTEST_GUILESS_MAIN(TestImportReaders)
#include "test_import_readers.moc"
