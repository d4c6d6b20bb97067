// The CSV export: the exact bytes a spreadsheet program is given.
#include "export/child_records.h"
#include "export/csv_table.h"
#include "store/store_error.h"
#include "support/data_files.h"
#include "support/export_fixture.h"
#include "support/temp_data_dir.h"

#include <QTest>

namespace {

const QByteArray HEADER =
    "孩子姓名,检查日期,检查时间,检查地点,检查医生,矫正方式,裸眼远视力 右眼,裸眼远视力 左眼,戴镜远视力 右眼,"
    "戴镜远视力 左眼,球镜 (S) 右眼,球镜 (S) 左眼,柱镜 (C) 右眼,柱镜 (C) 左眼,轴位 (A) 右眼,轴位 (A) 左眼,"
    "眼压 (IOP) 右眼,眼压 (IOP) 左眼,瞳距 (PD),眼轴长(AXL) 右眼,眼轴长(AXL) 左眼,角膜曲率(K1) 右眼,"
    "角膜曲率(K1) 左眼,角膜曲率(K2) 右眼,角膜曲率(K2) 左眼,角膜散光(ΔK) 右眼,角膜散光(ΔK) 左眼,"
    "白到白(WTW) 右眼,白到白(WTW) 左眼,瞳孔直径(PD) 右眼,瞳孔直径(PD) 左眼,中央角膜厚度(CCT) 右眼,"
    "中央角膜厚度(CCT) 左眼,视网膜厚度(RT) 右眼,视网膜厚度(RT) 左眼,备注,散瞳验光,记录编号,孩子编号,性别,出生日期,孩子备注\r\n";

// 小明's records oldest first; the number stored without quotes comes out as
// its text, the formula-looking note with an apostrophe, the signed
// dioptres as they are, and the line break stays inside the quoted note.
// The record's and the child's ids end the row as formulas of their text
// (="…"), which Excel and LibreOffice show as the digits themselves.
const QByteArray XIAOMING_ROWS =
    "小明,2024-01-05,09:30,,,,4.8,,,,-0.75,,,,,,,,,23.80,23.70,,,,,,,,,,,,,,,"
    "\"'=HYPERLINK(\"\"http://example.com\"\")\",否,\"=\"\"20240105093500\"\"\",\"=\"\"20240105093000\"\"\",男,2016-03-15,\r\n"
    "小明,2024-09-02,10:15,市眼科医院,李医生,框架眼镜,4.6,4.8,5.0,5.0,-1.25,+0.50,-0.50,-0.75,180,5,15,16,58,"
    "24.12,23.90,42.5,42.75,43.5,43.25,1.0,0.5,11.8,11.9,4.1,4.0,540,545,250,252,\"第一行\n第二行\",是,"
    "\"=\"\"20240902101600\"\"\",\"=\"\"20240105093000\"\"\",男,2016-03-15,\r\n";

const QByteArray XIAOHONG_ROWS =
    "\"王,\"\"小红\"\"\",2024-03-01,08:00,\"社区医院, 二楼\",'@张,角膜塑形镜,,,,,'-,'-2+3,,,,,,,,,,,,,,,,,,,,,,,,"
    "\"他说\"\"好\"\"\",未记录,\"=\"\"20240301080500\"\"\",\"=\"\"20240105093100\"\"\",女,2018-07-01,戴角膜塑形镜\r\n";

const QByteArray BOM = "\xEF\xBB\xBF";

// 小明's later exam was measured under drops, the earlier one not; 小红 has
// no care file. A mark of a record that is gone shows nowhere.
const QByteArray XIAOMING_CARE = R"({
  "treatments": [],
  "cycloplegic_refraction": {
    "20240902101600": "是",
    "20240105093500": "否",
    "20230101000000": "是"
  }
})";

void write_care()
{
    write_data_file(QStringLiteral("care_20240105093000.json"), XIAOMING_CARE);
}

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void all_children_in_registry_order_each_by_date()
    {
        TempDataDir dir;
        write_export_fixture();
        write_care();
        QCOMPARE(CsvTable::to_bytes(ChildRecords::read(QString())), BOM + HEADER + XIAOMING_ROWS + XIAOHONG_ROWS);
    }

    void one_child_only()
    {
        TempDataDir dir;
        write_export_fixture();
        write_care();
        QCOMPARE(CsvTable::to_bytes(ChildRecords::read(XIAOHONG_ID)), BOM + HEADER + XIAOHONG_ROWS);
    }

    // An export never rests on a care file it cannot read.
    void a_damaged_care_file_stops_the_export()
    {
        TempDataDir dir;
        write_export_fixture();
        write_data_file(QStringLiteral("care_20240105093000.json"), "[]");
        QVERIFY_EXCEPTION_THROWN(ChildRecords::read(QString()), StoreError);
        QCOMPARE(CsvTable::to_bytes(ChildRecords::read(XIAOHONG_ID)), BOM + HEADER + XIAOHONG_ROWS);
    }

    void no_records_is_the_header_alone()
    {
        TempDataDir dir;
        QCOMPARE(CsvTable::to_bytes(ChildRecords::read(QString())), BOM + HEADER);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain Chinese") << QStringLiteral("角膜塑形镜") << QStringLiteral("角膜塑形镜");
        QTest::newRow("formula") << QStringLiteral("=1+1") << QStringLiteral("'=1+1");
        QTest::newRow("plus formula") << QStringLiteral("+A1") << QStringLiteral("'+A1");
        QTest::newRow("minus formula") << QStringLiteral("-2+3") << QStringLiteral("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\tx") << QStringLiteral("'\tx");
        QTest::newRow("carriage return") << QStringLiteral("\rx") << QStringLiteral("\"'\rx\"");
        QTest::newRow("negative number") << QStringLiteral("-1.25") << QStringLiteral("-1.25");
        QTest::newRow("signed number") << QStringLiteral("+0.50") << QStringLiteral("+0.50");
        QTest::newRow("exponent") << QStringLiteral("-1e2") << QStringLiteral("-1e2");
        QTest::newRow("sign alone") << QStringLiteral("-") << QStringLiteral("'-");
        QTest::newRow("formula in the middle") << QStringLiteral("a=b") << QStringLiteral("a=b");
        QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("\"a,b\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
        QTest::newRow("formula with comma") << QStringLiteral("=A1,B1") << QStringLiteral("\"'=A1,B1\"");
        QTest::newRow("empty") << QString() << QString();
        // An apostrophe typed before a formula gets one more, so that reading
        // one off gives back what was typed; before other text it stays alone.
        QTest::newRow("apostrophe and formula") << QStringLiteral("'=1+1") << QStringLiteral("''=1+1");
        QTest::newRow("apostrophes and formula") << QStringLiteral("''-x") << QStringLiteral("'''-x");
        QTest::newRow("apostrophe and text") << QStringLiteral("'abc") << QStringLiteral("'abc");
        QTest::newRow("apostrophe and number") << QStringLiteral("'-1.25") << QStringLiteral("'-1.25");
    }

    void cells()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(CsvTable::cell(text), written);
    }

    void ids_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("written");
        QTest::newRow("digits") << QStringLiteral("20240105093500") << QStringLiteral(R"C("=""20240105093500""")C");
        QTest::newRow("leading zero") << QStringLiteral("007") << QStringLiteral(R"C("=""007""")C");
        QTest::newRow("exponent-like") << QStringLiteral("1e5") << QStringLiteral(R"C("=""1e5""")C");
        QTest::newRow("letters") << QStringLiteral("r0") << QStringLiteral(R"C("=""r0""")C");
        // A quote stays inside the one string constant: nothing is called.
        QTest::newRow("quote") << QStringLiteral(R"C(a")&HYPERLINK("x)C")
                               << QStringLiteral(R"C("=""a"""")&HYPERLINK(""""x""")C");
        QTest::newRow("comma") << QStringLiteral("1,2") << QStringLiteral(R"C("=""1,2""")C");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("line break") << QStringLiteral("1\n2") << QStringLiteral("\"1\n2\"");
        QTest::newRow("too long for a formula, guarded")
            << (QStringLiteral("=") + QString(255, QLatin1Char('1')))
            << (QStringLiteral("'=") + QString(255, QLatin1Char('1')));
        QTest::newRow("longest formula")
            << QString(255, QLatin1Char('9'))
            << (QStringLiteral(R"C("="")C") + QString(255, QLatin1Char('9')) + QStringLiteral(R"C(""")C"));
    }

    void ids()
    {
        QFETCH(QString, id);
        QFETCH(QString, written);
        QCOMPARE(CsvTable::id_cell(id), written);
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
