// The growth report window: opened from the menu bar, what it shows for the
// files on disk, that it only reads them, and its charts as drawn.
#include "app/main_window.h"
#include "growth_view/age_chart.h"
#include "printout/child_report.h"
#include "printout/pdf_report.h"
#include "report/age_chart_widget.h"
#include "report/growth_report_dialog.h"
#include "store/clock.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/pdf_reading.h"
#include "support/temp_data_dir.h"
#include "support/two_children.h"
#include "ui/style_sheet.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <map>

namespace {

const QByteArray TWO_CHILDREN = on_disk(R"([
  {
    "id": "20230101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2014-05-31",
    "note": ""
  },
  {
    "id": "20230101080001",
    "name": "小红",
    "gender": "女",
    "birthday": "2016-03-10",
    "note": ""
  }
])");
const QString MING_RECORDS = QStringLiteral("records_20230101080000.json");
const QString HONG_RECORDS = QStringLiteral("records_20230101080001.json");

// Stored newest first, with a record without a date, an unreadable axial
// length, a missing left cylinder and a key the program does not know.
const QByteArray MING_FILE = on_disk(R"([
  {
    "date": "2023-12-01",
    "naked_right": "4.8",
    "naked_left": "4.9",
    "sphere_right": "-1.50",
    "sphere_left": "-1.00",
    "cylinder_right": "-0.50",
    "axl_right": "24.30",
    "axl_left": "23.90",
    "id": "20231201090000"
  },
  {
    "naked_right": "4.6",
    "id": "20231115090000"
  },
  {
    "date": "2023-08-31",
    "naked_right": "4.9",
    "naked_left": "5.0",
    "sphere_right": "-1.00",
    "sphere_left": "-0.75",
    "cylinder_right": "-0.50",
    "cylinder_left": "-0.25",
    "axl_right": "24.00",
    "axl_left": "23.80",
    "id": "20230831090000"
  },
  {
    "date": "2023-02-28",
    "naked_right": "5.0",
    "naked_left": "4.85",
    "sphere_right": "-0.50",
    "sphere_left": "-0.50",
    "cylinder_right": "-0.50",
    "cylinder_left": "-0.25",
    "axl_right": "23.70",
    "axl_left": "abc",
    "hand_added": 7,
    "id": "20230228090000"
  }
])");

const QByteArray HONG_FILE = on_disk(R"([
  {
    "date": "2023-06-01",
    "naked_right": "5.1",
    "naked_left": "5.2",
    "id": "20230601090000"
  }
])");

// Born 2014-05-31. Ages: 2023-02-28 is 105 months on (the 31st falls back to
// February's last day), 2023-08-31 is 111, 2023-12-01 is 114 (12-31 not yet).
// SE = S + C / 2: -0.50 - 0.25 = -0.75; -0.50 - 0.125 = -0.625 -> -0.63;
// -1.25; -0.875 -> -0.88; -1.75; the last left cylinder is missing.
// 2023-02-28 -> 2023-08-31 is 184 of 365 days (at least six months: 08-28):
// axial +0.30 * 365 / 184 = +0.5951, SE -0.50 -> -0.9918 and -0.25 -> -0.4959.
// 2023-12-01 is only three months after 08-31, so it counts from 02-28,
// 276 days back: axial +0.60 -> +0.7935, SE -1.00 -> -1.3225.
const QList<QStringList> MING_ROWS = {
    {"2023-02-28", "8岁9个月", "5.0 (1.0)", "4.85", "-0.75", "-0.63", "23.70", "abc", "-", "-", "-", "-"},
    {"2023-08-31", "9岁3个月", "4.9 (0.8)", "5.0 (1.0)", "-1.25", "-0.88", "24.00", "23.80", "+0.60", "-", "-0.99",
     "-0.50"},
    {"2023-12-01", "9岁6个月", "4.8 (0.6)", "4.9 (0.8)", "-1.75", "-", "24.30", "23.90", "+0.79", "-", "-1.32", "-"},
    {"-", "-", "4.6 (0.4)", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
};

QList<QStringList> table_texts(const QTableWidget* table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
        rows << cells;
    }
    return rows;
}

// Every file of the data directory, byte for byte.
std::map<QString, QByteArray> data_files()
{
    std::map<QString, QByteArray> files;
    for (const QString& name : data_dir_entries())
        files[name] = read_data_file(name);
    return files;
}

void write_two_children(const TempDataDir& data)
{
    data.write(QStringLiteral("children.json"), TWO_CHILDREN);
    data.write(MING_RECORDS, MING_FILE);
    data.write(HONG_RECORDS, HONG_FILE);
}

bool shown_in(const QWidget* widget, const QWidget* window)
{
    return widget->isVisibleTo(window);
}

// The chart as the window would draw it, on an image of its own.
struct Drawn {
    QImage image;
    AgeChart::Frame frame;
};

Drawn draw(const AgeChart& chart, QSize size = QSize(800, 420))
{
    Drawn drawn{QImage(size, QImage::Format_RGB32), {}};
    drawn.image.fill(Qt::white);
    QPainter painter(&drawn.image);
    chart.paint(painter, QRectF(QPointF(0, 0), size));
    drawn.frame = chart.frame(painter, QRectF(QPointF(0, 0), size));
    return drawn;
}

int colour_distance(QRgb a, const QColor& b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

// Centres of the point markers of `colour` within `plot`: columns where that
// colour runs at least 6 pixels high (a marker is 8 across, a line 2), grouped.
QList<double> marker_centres(const QImage& image, const QColor& colour, const QRectF& plot)
{
    QList<double> centres;
    int run_start = -1;
    const QRect area = plot.toAlignedRect().intersected(image.rect());
    for (int x = area.left(); x <= area.right() + 1; ++x) {
        int height = 0;
        for (int y = area.top(); x <= area.right() && y <= area.bottom(); ++y) {
            if (colour_distance(image.pixel(x, y), colour) < 40)
                ++height;
        }
        const bool marker = height >= 6;
        if (marker && run_start < 0)
            run_start = x;
        if (!marker && run_start >= 0) {
            centres << (run_start + x - 1) / 2.0;
            run_start = -1;
        }
    }
    return centres;
}

// The width the cells of `column` ask for, as the table sizes a column to
// its contents: the widest cell and the grid line.
int cells_width(const QTableWidget* table, int column)
{
    int width = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        width = std::max(width, table->sizeHintForIndex(table->model()->index(row, column)).width());
    return width + (table->showGrid() ? 1 : 0);
}

} // namespace

class TestGrowthReport : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        ModalAnswerer::close_all_modals();
        Clock::reset();
    }

    void opens_from_the_view_menu_on_the_analysis_child();
    void shows_every_exam_of_a_fixture_child();
    void shows_the_header_assessment_and_next_check();
    void asks_for_a_birthday_when_there_is_none_data();
    void asks_for_a_birthday_when_there_is_none();
    void says_to_add_a_child_when_there_is_none();
    void reads_the_files_afresh_when_the_child_changes();
    void keeps_two_children_of_one_name_apart();
    void opens_on_the_analysis_child_of_two_of_one_name();
    void writes_nothing();
    void reports_a_file_it_cannot_read();
    void leads_with_the_assessment_and_the_next_check();
    void states_its_rules_and_units();
    void explains_every_gap_data();
    void explains_every_gap();
    void fits_the_table_without_scrolling_sideways_data();
    void fits_the_table_without_scrolling_sideways();
    void shows_the_exact_spherical_equivalent_everywhere();
    void draws_a_point_at_its_true_age();
    void draws_the_reference_through_its_value_at_nine();
    void draws_absurd_values_in_a_finite_frame_data();
    void draws_absurd_values_in_a_finite_frame();
};

void TestGrowthReport::opens_from_the_view_menu_on_the_analysis_child()
{
    TempDataDir data;
    write_two_children(data);
    freeze_clock("2024-03-02 10:00:00");
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const QList<QMenu*> menus = window.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    QMenu* view_menu = nullptr;
    for (QMenu* menu : menus) {
        if (menu->title() == QStringLiteral("查看"))
            view_menu = menu;
    }
    QVERIFY(view_menu);
    QCOMPARE(view_menu->actions().size(), 1);
    QCOMPARE(view_menu->actions().at(0)->text(), QStringLiteral("成长报告…"));
    QCOMPARE(view_menu->actions().at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));

    window.analysis_child_combo->setCurrentIndex(1);
    struct Seen {
        bool shown = false;
        QString title;
        bool modal = false;
        bool styled = false;
        QString child;
        QString header;
    };
    auto seen = std::make_shared<Seen>();
    ModalAnswerer::on_next_modal([seen](QWidget* modal) {
        auto* dialog = qobject_cast<GrowthReportDialog*>(modal);
        if (dialog) {
            *seen = {true, dialog->windowTitle(), dialog->isModal(), dialog->styleSheet() == STYLE_SHEET,
                     dialog->child_combo->currentText(), dialog->header_label->text()};
            click(dialog, QStringLiteral("关闭"));
        } else {
            modal->close();
        }
    });
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(seen->shown);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(seen->title, QStringLiteral("成长报告"));
    QVERIFY(seen->modal);
    QVERIFY(seen->styled);
    QCOMPARE(seen->child, QStringLiteral("小红"));
    QCOMPARE(seen->header, QStringLiteral("姓名: 小红    性别: 女    生日: 2016-03-10    当前年龄: 7岁11个月"));
    // The five tabs stay as they were.
    QCOMPARE(window.tabs->count(), 5);
}

void TestGrowthReport::shows_every_exam_of_a_fixture_child()
{
    TempDataDir data;
    write_two_children(data);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));

    QStringList headers;
    for (int column = 0; column < dialog.exam_table->columnCount(); ++column)
        headers << dialog.exam_table->horizontalHeaderItem(column)->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(headers, QStringList({"检查日期", "年龄", "裸眼视力 右", "裸眼视力 左", "SE 右 (D)", "SE 左 (D)",
                                   "眼轴 右 (mm)", "眼轴 左 (mm)", "眼轴 右 年增长 mm/年", "眼轴 左 年增长 mm/年",
                                   "SE 右 年变化 D/年", "SE 左 年变化 D/年"}));
    QVERIFY(dialog.table_note_label->text().startsWith(QStringLiteral("SE 为等效球镜（球镜 + 柱镜 ÷ 2）")));
    QCOMPARE(table_texts(dialog.exam_table), MING_ROWS);
    // The table never scrolls on its own: every row is in view.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QRect last_row = dialog.exam_table->visualItemRect(dialog.exam_table->item(3, 0));
    QVERIFY(dialog.exam_table->viewport()->rect().contains(last_row));
}

void TestGrowthReport::shows_the_header_assessment_and_next_check()
{
    TempDataDir data;
    write_two_children(data);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    dialog.show();

    // 2014-05-31 -> 2024-03-02: 117 completed months.
    QCOMPARE(dialog.header_label->text(),
             QStringLiteral("姓名: 小明    性别: 男    生日: 2014-05-31    当前年龄: 9岁9个月"));
    QCOMPARE(dialog.gaps_label->text(),
             QStringLiteral("柱镜未填，等效球镜未计算：2023-12-01 左眼（柱镜为 0 时请填写 0）。\n"
                            "有 1 次检查没有可用的日期，排在最后，不参与年龄、增长和曲线的计算。"));
    QVERIFY(shown_in(dialog.charts_widget, &dialog));
    QVERIFY(shown_in(dialog.charts_title_label, &dialog));
    // Right: halfway through 02-28 -> 12-01 the child is 3333 days old, 9.13
    // years; the curve grows 2.29643 e^(-0.3322147 * 9.1253) = 0.1108 mm a year.
    // Left: no axial interval (its first value is unreadable); SE -0.4959
    // shows as -0.50 and is within.
    QCOMPARE(dialog.assessment_label->text(),
             QStringLiteral("右眼：眼轴增长快于同龄非近视儿童，近视进展较快。眼轴一年增长 0.79 mm（同龄非近视儿童约 "
                            "0.11 mm，2023-02-28 至 2023-12-01）；等效球镜一年变化 -1.32 D（2023-02-28 至 2023-12-01）\n"
                            "左眼：等效球镜变化在参考范围内，眼轴未评估（相隔6个月以上的两次检查缺少眼轴数值）。"
                            "等效球镜一年变化 -0.50 D（2023-02-28 至 2023-08-31）"));
    // A warning brings the next check to three months after 2023-12-01.
    QCOMPARE(dialog.next_check_label->text(), QStringLiteral("建议下次检查日期: 2024-03-01"));
    QVERIFY(shown_in(dialog.overdue_label, &dialog));
    QCOMPARE(dialog.overdue_label->text(), QStringLiteral("已超过建议检查时间"));
    QVERIFY(dialog.sources_label->text().contains(QStringLiteral("Yii, Ophthalmic Physiol Opt 2023;43:1412–1418 (CC BY)")));
    QVERIFY(dialog.sources_label->text().contains(QStringLiteral("Tricard et al., Br J Ophthalmol 2021")));
    QVERIFY(dialog.sources_label->text().contains(QStringLiteral("Cho & Cheung, ROMIO")));
    QVERIFY(dialog.sources_label->text().contains(QStringLiteral("GB/T 11533")));
    QVERIFY(!dialog.sources_label->text().contains(QStringLiteral("代码仓库")));
    QCOMPARE(dialog.disclaimer_label->text(), QStringLiteral("本报告仅供参考，不能代替医生的诊断。"));
    // The disclaimer is the last thing in the report.
    const QWidget* report = dialog.report_widget;
    for (const QLabel* label : report->findChildren<QLabel*>()) {
        if (label != dialog.disclaimer_label && shown_in(label, &dialog))
            QVERIFY2(label->mapTo(report, QPoint(0, 0)).y() < dialog.disclaimer_label->mapTo(report, QPoint(0, 0)).y(),
                     qPrintable(label->text()));
    }
}

void TestGrowthReport::asks_for_a_birthday_when_there_is_none_data()
{
    QTest::addColumn<QByteArray>("birthday_member");
    QTest::addColumn<QString>("shown_birthday");
    QTest::newRow("missing") << QByteArray() << "-";
    QTest::newRow("not a date") << QByteArray(",\n    \"birthday\": \"2014/05/31\"") << "2014/05/31";
    QTest::newRow("empty") << QByteArray(",\n    \"birthday\": \"\"") << "-";
}

void TestGrowthReport::asks_for_a_birthday_when_there_is_none()
{
    QFETCH(QByteArray, birthday_member);
    QFETCH(QString, shown_birthday);
    TempDataDir data;
    data.write(QStringLiteral("children.json"),
               on_disk("[\n  {\n    \"id\": \"20230101080000\",\n    \"name\": \"小明\",\n    \"gender\": \"男\""
                       + birthday_member + "\n  }\n]"));
    data.write(MING_RECORDS, MING_FILE);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    dialog.show();

    QCOMPARE(dialog.header_label->text(),
             QStringLiteral("姓名: 小明    性别: 男    生日: %1    当前年龄: -").arg(shown_birthday));
    QVERIFY(shown_in(dialog.gaps_label, &dialog));
    QVERIFY(dialog.gaps_label->text().startsWith(QStringLiteral("没有可用的出生日期：")));
    // No heading stands over charts that are not there.
    QVERIFY(!shown_in(dialog.charts_widget, &dialog));
    QVERIFY(!shown_in(dialog.charts_title_label, &dialog));
    // Everything else stays; only the ages and the axial comparison go.
    QList<QStringList> expected = MING_ROWS;
    for (QStringList& row : expected)
        row[1] = QStringLiteral("-");
    QCOMPARE(table_texts(dialog.exam_table), expected);
    QVERIFY(dialog.assessment_label->text().startsWith(
        QStringLiteral("右眼：近视进展较快，眼轴未评估（没有出生日期，眼轴无法与同龄参考比较）。")));
    QCOMPARE(dialog.disclaimer_label->text(), QStringLiteral("本报告仅供参考，不能代替医生的诊断。"));
}

void TestGrowthReport::says_to_add_a_child_when_there_is_none()
{
    TempDataDir data;
    const auto box = ModalAnswerer::watch_next_modal();
    GrowthReportDialog dialog(nullptr, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QVERIFY(shown_in(dialog.no_children_label, &dialog));
    QCOMPARE(dialog.no_children_label->text(), QStringLiteral("请先添加孩子"));
    QVERIFY(!shown_in(dialog.report_widget, &dialog));
    QCOMPARE(dialog.child_combo->count(), 0);
    // Whatever the dialog queued while opening has run once a zero timer
    // queued after it has fired.
    bool settled = false;
    QTimer::singleShot(0, &dialog, [&settled]() { settled = true; });
    QTRY_VERIFY(settled && !QApplication::activeModalWidget());
    QVERIFY(!box->shown);
    QVERIFY(data_dir_entries().isEmpty());
}

void TestGrowthReport::reads_the_files_afresh_when_the_child_changes()
{
    TempDataDir data;
    write_two_children(data);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("no such id"));
    dialog.show();
    QCOMPARE(dialog.child_combo->currentText(), QStringLiteral("小明"));
    QCOMPARE(dialog.exam_table->rowCount(), 4);

    data.write(HONG_RECORDS, on_disk("[\n  {\n    \"date\": \"2023-07-01\",\n    \"naked_right\": \"4.2\",\n"
                                     "    \"id\": \"1\"\n  }\n]"));
    dialog.child_combo->setCurrentIndex(1);
    QCOMPARE(table_texts(dialog.exam_table),
             QList<QStringList>({{"2023-07-01", "7岁3个月", "4.2 (0.15)", "-", "-", "-", "-", "-", "-", "-", "-",
                                  "-"}}));

    data.write(MING_RECORDS, on_disk("[]"));
    dialog.child_combo->setCurrentIndex(0);
    QCOMPARE(dialog.exam_table->rowCount(), 0);
    QCOMPARE(dialog.next_check_label->text(), QStringLiteral("建议下次检查日期: -（没有带日期的检查记录）"));
}

void TestGrowthReport::keeps_two_children_of_one_name_apart()
{
    TempDataDir data;
    data.write(QStringLiteral("children.json"),
               on_disk("[\n  {\n    \"id\": \"1\",\n    \"name\": \"小明\",\n    \"gender\": \"男\",\n"
                       "    \"birthday\": \"2015-01-01\"\n  },\n"
                       "  {\n    \"id\": \"2\",\n    \"name\": \"小明\",\n    \"gender\": \"女\",\n"
                       "    \"birthday\": \"2017-01-01\"\n  }\n]"));
    data.write(QStringLiteral("records_1.json"), HONG_FILE);
    GrowthReportDialog dialog(nullptr, QStringLiteral("1"));
    QCOMPARE(dialog.child_combo->currentIndex(), 0);
    QCOMPARE(dialog.exam_table->rowCount(), 1);
    // Told apart by their birthday.
    QCOMPARE(dialog.child_combo->itemText(0), QStringLiteral("小明（2015-01-01）"));
    QCOMPARE(dialog.child_combo->itemText(1), QStringLiteral("小明（2017-01-01）"));

    dialog.child_combo->setCurrentIndex(1);
    QVERIFY(dialog.header_label->text().contains(QStringLiteral("性别: 女    生日: 2017-01-01")));
    QCOMPARE(dialog.exam_table->rowCount(), 0);
}

// The view menu hands the report the analysis tab's child by its id: of two
// children called 王小明, the second one chosen there gets his own report.
void TestGrowthReport::opens_on_the_analysis_child_of_two_of_one_name()
{
    TempDataDir data;
    data.write(QStringLiteral("children.json"), TWO_OF_ONE_NAME);
    data.write(QStringLiteral("records_w1.json"), HONG_FILE);
    freeze_clock("2024-03-02 10:00:00");
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    show_tab(window.tabs, 4);
    choose(window.analysis_child_combo, 1);
    QCOMPARE(window.analysis_child_combo->currentText(), SECOND_OF_ONE_NAME);

    auto seen = std::make_shared<QStringList>();
    ModalAnswerer::on_next_modal([seen](QWidget* modal) {
        if (auto* dialog = qobject_cast<GrowthReportDialog*>(modal))
            *seen << dialog->child_combo->currentText() << dialog->header_label->text()
                  << QString::number(dialog->exam_table->rowCount());
        modal->close();
    });
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(!seen->isEmpty());
    QCOMPARE(*seen, (QStringList{SECOND_OF_ONE_NAME,
                                 QStringLiteral("姓名: 王小明    性别: 男    生日: 2018-09-01    当前年龄: 5岁6个月"),
                                 QStringLiteral("0")}));
}

// What a parent reads first, right under the header: each eye's assessment
// and the next check date, the word that it has passed in the warning colour.
void TestGrowthReport::leads_with_the_assessment_and_the_next_check()
{
    TempDataDir data;
    write_two_children(data);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    dialog.resize(1180, 860);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QWidget* report = dialog.report_widget;
    const auto top = [report](const QWidget* widget) { return widget->mapTo(report, QPoint(0, 0)).y(); };
    const auto bottom = [&top](const QWidget* widget) { return top(widget) + widget->height(); };
    QVERIFY(bottom(dialog.header_label) <= top(dialog.assessment_label));
    QVERIFY(bottom(dialog.assessment_label) <= top(dialog.next_check_label));
    QVERIFY(bottom(dialog.next_check_label) <= top(dialog.exam_table));
    QVERIFY(bottom(dialog.next_check_label) <= top(dialog.charts_widget));
    // Nothing else stands between the header and the assessment.
    for (const QLabel* label : report->findChildren<QLabel*>()) {
        if (label != dialog.header_label && shown_in(label, &dialog))
            QVERIFY2(top(label) >= top(dialog.assessment_label), qPrintable(label->text()));
    }
    // Both lines lie within the window as it opens on a 1366×768 laptop.
    QVERIFY(bottom(dialog.next_check_label) < dialog.findChild<QScrollArea*>()->viewport()->height());

    // The overdue mark is drawn red; the date beside it is not.
    const auto reddish = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += pixel.red() > 150 && pixel.green() < 120 && pixel.blue() < 120;
            }
        }
        return count;
    };
    QVERIFY(shown_in(dialog.overdue_label, &dialog));
    QVERIFY(reddish(dialog.overdue_label->grab().toImage()) > 20);
    QCOMPARE(reddish(dialog.next_check_label->grab().toImage()), 0);

    // Before the date has come, there is no such mark.
    freeze_clock("2024-02-01 10:00:00");
    dialog.child_combo->setCurrentIndex(1);
    dialog.child_combo->setCurrentIndex(0);
    QCOMPARE(dialog.next_check_label->text(), QStringLiteral("建议下次检查日期: 2024-03-01"));
    QVERIFY(!shown_in(dialog.overdue_label, &dialog));
}

// What the verdicts mean in numbers stands right under them, in the window
// and in the PDF, and every rate column names its unit.
void TestGrowthReport::states_its_rules_and_units()
{
    REQUIRE_POPPLER();
    TempDataDir data;
    write_two_children(data);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    dialog.resize(1180, 860);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QString rules = QStringLiteral("判断标准：眼轴年增长比同龄非近视儿童的参考值高出超过 0.10 mm/年，为“眼轴增长快于同龄非近视儿童”；"
                                         "等效球镜每年向近视（负）方向变化超过 0.50 D/年，为“近视进展较快”。");
    const QLabel* rules_label = nullptr;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == rules)
            rules_label = label;
    }
    QVERIFY(rules_label);
    QVERIFY(shown_in(rules_label, &dialog));
    const QWidget* report = dialog.report_widget;
    const auto top = [report](const QWidget* widget) { return widget->mapTo(report, QPoint(0, 0)).y(); };
    QVERIFY(top(rules_label) >= top(dialog.assessment_label) + dialog.assessment_label->height());
    QVERIFY(top(rules_label) + rules_label->height() <= top(dialog.next_check_label));

    const QStringList units{QStringLiteral("mm/年"), QStringLiteral("mm/年"), QStringLiteral("D/年"), QStringLiteral("D/年")};
    for (int column = 8; column < 12; ++column) {
        const QString header = dialog.exam_table->horizontalHeaderItem(column)->text();
        QVERIFY2(header.endsWith(QLatin1Char('\n') + units[column - 8]), qPrintable(header));
    }

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    PdfReport::write(pdf, ChildReport::read(QStringLiteral("20230101080000"), QDate(2024, 3, 2)));
    const QString text = QString(pdf_text(pdf)).remove(QRegularExpression(QStringLiteral("\\s")));
    QVERIFY2(text.contains(QString(rules).remove(QLatin1Char(' '))), qPrintable(text));
    // After the assessment, before the next check date.
    QVERIFY(text.indexOf(QStringLiteral("左眼：")) < text.indexOf(QStringLiteral("判断标准")));
    QVERIFY(text.indexOf(QStringLiteral("判断标准")) < text.indexOf(QStringLiteral("建议下次检查日期")));
    QCOMPARE(text.count(QStringLiteral("年增长mm/年")), 2);
    QCOMPARE(text.count(QStringLiteral("年变化D/年")), 2);
}

void TestGrowthReport::explains_every_gap_data()
{
    QTest::addColumn<QByteArray>("birthday");
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("gaps");
    QTest::addColumn<bool>("charted");

    const QByteArray two_exams = on_disk(R"([
  {
    "date": "2023-09-01",
    "sphere_right": "-1.00",
    "cylinder_right": "-0.50",
    "axl_right": "24.00",
    "id": "2"
  },
  {
    "date": "2023-01-01",
    "sphere_right": "-0.50",
    "axl_right": "23.70",
    "id": "1"
  }
])");
    QTest::newRow("a blank cylinder") << QByteArray("2014-05-31") << two_exams
                                      << "柱镜未填，等效球镜未计算：2023-01-01 右眼（柱镜为 0 时请填写 0）。" << true;
    QTest::newRow("a cylinder that is no number")
        << QByteArray("2014-05-31")
        << on_disk(R"([{"date": "2023-09-01", "sphere_left": "-1.00", "cylinder_left": "-0.5O", "id": "2"}])")
        << "球镜或柱镜不是可用的数字，等效球镜未计算：2023-09-01 左眼（请在“历史记录”中核对）。" << false;
    QTest::newRow("exams before the birthday")
        << QByteArray("2023-06-01")
        << on_disk(R"([{"date": "2023-09-01", "axl_right": "24.00", "id": "2"},
  {"date": "2023-01-01", "axl_right": "23.70", "id": "1"}])")
        << "有 1 次检查早于出生日期（2023-06-01），这些检查没有年龄，也不计入年变化和评估，请核对出生日期。" << true;
    // Left at the day the child was added: every exam lies before it.
    QTest::newRow("a birthday left at today")
        << QByteArray("2024-03-02")
        << on_disk(R"([{"date": "2023-09-01", "axl_right": "24.00", "id": "2"},
  {"date": "2023-01-01", "axl_right": "23.70", "id": "1"}])")
        << "出生日期是今天（2024-03-02），可能添加孩子时未修改：检查都早于它，没有年龄、年变化、评估和成长曲线，请核对出生日期。"
        << false;
    QTest::newRow("no birthday") << QByteArray() << on_disk(R"([{"date": "2023-09-01", "axl_right": "24.00", "id": "2"}])")
                                 << "没有可用的出生日期：年龄、成长曲线和与同龄参考的比较需要正确的出生日期，请在“孩子管理”中填写。"
                                 << false;
    QTest::newRow("nothing to chart")
        << QByteArray("2014-05-31") << on_disk(R"([{"date": "2023-09-01", "naked_right": "4.8", "id": "2"}])")
        << QString() << false;
    QTest::newRow("nothing missing")
        << QByteArray("2014-05-31")
        << on_disk(R"([{"date": "2023-09-01", "sphere_right": "-1.00", "cylinder_right": "0", "id": "2"}])") << QString()
        << true;
}

// One short line for each figure the report cannot give, and no heading over
// charts that have nothing to draw.
void TestGrowthReport::explains_every_gap()
{
    QFETCH(QByteArray, birthday);
    QFETCH(QByteArray, records);
    QFETCH(QString, gaps);
    QFETCH(bool, charted);
    TempDataDir data;
    const QByteArray birthday_member = birthday.isNull() ? QByteArray() : ",\n    \"birthday\": \"" + birthday + "\"";
    data.write(QStringLiteral("children.json"),
               on_disk("[\n  {\n    \"id\": \"20230101080000\",\n    \"name\": \"小明\",\n    \"gender\": \"男\""
                       + birthday_member + "\n  }\n]"));
    data.write(MING_RECORDS, records);
    freeze_clock("2024-03-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.gaps_label->text(), gaps);
    QCOMPARE(shown_in(dialog.gaps_label, &dialog), !gaps.isEmpty());
    QCOMPARE(shown_in(dialog.charts_title_label, &dialog), charted);
    QCOMPARE(shown_in(dialog.charts_widget, &dialog), charted);
    // Each gap is one short line.
    for (const QString& line : gaps.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(line.size() <= 70, qPrintable(line));
}

void TestGrowthReport::fits_the_table_without_scrolling_sideways_data()
{
    QTest::addColumn<QSize>("size");
    // As the window opens on a 1366×768 and on a 1024×700 screen, and at its smallest.
    QTest::newRow("default") << QSize(1180, 706);
    QTest::newRow("1024x700 screen") << QSize(942, 644);
    QTest::newRow("smallest") << QSize(900, 600);
}

// Every column in full view, no scroll bar inside the page and none across
// it: the report scrolls only up and down, as one page.
void TestGrowthReport::fits_the_table_without_scrolling_sideways()
{
    QFETCH(QSize, size);
    TempDataDir data;
    write_two_children(data);
    // The widest figures a child can have: ten-year-old ages, negative rates.
    data.write(MING_RECORDS, on_disk(R"([
  {"date": "2025-05-30", "naked_right": "4.85", "naked_left": "4.85", "sphere_right": "-10.25", "sphere_left": "-10.25",
   "cylinder_right": "-3.75", "cylinder_left": "-3.75", "axl_right": "27.85", "axl_left": "27.85", "id": "2"},
  {"date": "2024-11-30", "naked_right": "4.8", "naked_left": "4.8", "sphere_right": "-8.25", "sphere_left": "-8.25",
   "cylinder_right": "-1.75", "cylinder_left": "-1.75", "axl_right": "26.10", "axl_left": "26.10", "id": "1"}
])"));
    freeze_clock("2025-06-01 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    dialog.resize(size);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), size);

    const QTableWidget* table = dialog.exam_table;
    const QScrollArea* page = dialog.findChild<QScrollArea*>();
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    QVERIFY(!table->verticalScrollBar()->isVisible());
    QVERIFY(!page->horizontalScrollBar()->isVisible());
    QVERIFY(page->widget()->width() <= page->viewport()->width());
    const int table_right = table->mapTo(page->widget(), QPoint(table->width(), 0)).x();
    QVERIFY(table_right <= page->viewport()->width());
    const QHeaderView* header = table->horizontalHeader();
    QCOMPARE(header->offset(), 0);
    for (int column = 0; column < table->columnCount(); ++column) {
        const int left = header->sectionViewportPosition(column);
        const int right = left + header->sectionSize(column);
        QVERIFY2(left >= 0 && right <= table->viewport()->width(),
                 qPrintable(QStringLiteral("column %1 at %2-%3 of %4").arg(column).arg(left).arg(right)
                                .arg(table->viewport()->width())));
        // Nothing is cut short: each column is as wide as its cells and its
        // heading ask for, in the fonts and paddings they are drawn with.
        const int wanted = std::max(cells_width(table, column), header->sectionSizeHint(column));
        QVERIFY2(header->sectionSize(column) >= wanted,
                 qPrintable(QStringLiteral("column %1: %2 of %3").arg(column).arg(header->sectionSize(column)).arg(wanted)));
    }
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("10岁11个月"));
    // Every row in view too.
    const QRect last_row = table->visualItemRect(table->item(1, 11));
    QVERIFY(table->viewport()->rect().contains(last_row));
}

// SE from the decimals as typed: a tie rounds away from zero, and the rates
// and verdicts rest on the exact figures. -0.38 - 1.25 / 2 = -1.005 shows as
// -1.01 (a double computes -1.00); to -1.51 a year later is -0.505 D a year:
// "-0.51" and a warning, where the figures as shown (-1.01 to -1.51, -0.50 a
// year) would give "-0.50" and none.
void TestGrowthReport::shows_the_exact_spherical_equivalent_everywhere()
{
    REQUIRE_POPPLER();
    TempDataDir data;
    write_two_children(data);
    data.write(MING_RECORDS, on_disk(R"([
  {"date": "2023-09-01", "sphere_right": "-1.51", "cylinder_right": "0", "id": "2"},
  {"date": "2022-09-01", "sphere_right": "-0.38", "cylinder_right": "-1.25",
   "sphere_left": "-1.13", "cylinder_left": "-0.25", "id": "1"}
])"));
    freeze_clock("2023-09-02 10:00:00");
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    QCOMPARE(dialog.exam_table->item(0, 4)->text(), QStringLiteral("-1.01"));
    QCOMPARE(dialog.exam_table->item(0, 5)->text(), QStringLiteral("-1.26"));
    QCOMPARE(dialog.exam_table->item(1, 10)->text(), QStringLiteral("-0.51"));
    const QString right = dialog.assessment_label->text().section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(right.startsWith(QStringLiteral("右眼：近视进展较快")), qPrintable(right));
    QVERIFY2(right.contains(QStringLiteral("等效球镜一年变化 -0.51 D")), qPrintable(right));
    // A warning: the next check three months on.
    QCOMPARE(dialog.next_check_label->text(), QStringLiteral("建议下次检查日期: 2023-12-01"));

    // The PDF says the same.
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    PdfReport::write(pdf, ChildReport::read(QStringLiteral("20230101080000"), QDate(2023, 9, 2)));
    const QString text = pdf_text(pdf);
    for (const QString& expected : {QStringLiteral("-1.01"), QStringLiteral("-1.26"), QStringLiteral("-0.51"),
                                    right.section(QStringLiteral("。"), 0, 0), QStringLiteral("建议下次检查日期: 2023-12-01")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    QVERIFY(!text.contains(QStringLiteral("等效球镜一年变化 -0.50")));
}

void TestGrowthReport::writes_nothing()
{
    TempDataDir data;
    write_two_children(data);
    const std::map<QString, QByteArray> before = data_files();
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto switched = std::make_shared<bool>(false);
        ModalAnswerer::on_next_modal([switched](QWidget* modal) {
            auto* dialog = qobject_cast<GrowthReportDialog*>(modal);
            if (dialog) {
                dialog->child_combo->setCurrentIndex(1);
                dialog->child_combo->setCurrentIndex(0);
                *switched = dialog->exam_table->rowCount() == 4;
            }
            modal->close();
        });
        QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY(*switched);
    }
    QVERIFY(data_files() == before);
}

void TestGrowthReport::reports_a_file_it_cannot_read()
{
    TempDataDir data;
    write_two_children(data);
    const QByteArray damaged("[{\"date\": \"2023-");
    data.write(MING_RECORDS, damaged);
    const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
    GrowthReportDialog dialog(nullptr, QStringLiteral("20230101080000"));
    QTRY_VERIFY(box->shown);
    QCOMPARE(box->title, QStringLiteral("错误"));
    QVERIFY2(box->text.contains(data.native_file(MING_RECORDS)), qPrintable(box->text));
    QCOMPARE(dialog.header_label->text(), QStringLiteral("检查记录读取失败，请检查数据文件"));
    dialog.show();
    QVERIFY(!shown_in(dialog.exam_table, &dialog));
    // No empty assessment panel stands for a report that is not there.
    QVERIFY(!shown_in(dialog.assessment_label->parentWidget(), &dialog));
    QVERIFY(!shown_in(dialog.next_check_label, &dialog));
    QCOMPARE(data.read(MING_RECORDS), damaged);

    // The other child still gets a report.
    dialog.child_combo->setCurrentIndex(1);
    QVERIFY(shown_in(dialog.exam_table, &dialog));
    QVERIFY(shown_in(dialog.assessment_label, &dialog));
    QCOMPARE(dialog.exam_table->rowCount(), 1);
}

void TestGrowthReport::draws_a_point_at_its_true_age()
{
    TempDataDir data;
    // Born 2015-01-01: ages 8.000 (2922 days), 8.498 (3104) and 9.999 (3652),
    // all at the same axial length so the line between them is flat.
    data.write(QStringLiteral("children.json"),
               on_disk("[\n  {\n    \"id\": \"7\",\n    \"name\": \"小明\",\n    \"gender\": \"男\",\n"
                       "    \"birthday\": \"2015-01-01\"\n  }\n]"));
    data.write(QStringLiteral("records_7.json"),
               records_file({"  {\n    \"date\": \"2024-12-31\",\n    \"axl_right\": \"23.50\",\n    \"id\": \"3\"\n  }",
                             "  {\n    \"date\": \"2023-07-02\",\n    \"axl_right\": \"23.50\",\n    \"id\": \"2\"\n  }",
                             "  {\n    \"date\": \"2023-01-01\",\n    \"axl_right\": \"23.50\",\n    \"id\": \"1\"\n  }"}));
    // All three marked 散瞳验光, so that their markers are discs.
    data.write(QStringLiteral("care_7.json"),
               "{\"cycloplegic_refraction\": {\"1\": \"是\", \"2\": \"是\", \"3\": \"是\"}}");
    GrowthReportDialog dialog(nullptr, QStringLiteral("7"));
    const Drawn drawn = draw(dialog.axial_chart->chart());

    const QRectF& plot = drawn.frame.plot;
    const QList<double> centres = marker_centres(drawn.image, AgeChart::RIGHT_COLOUR, plot);
    QCOMPARE(centres.size(), 3);
    // The axis runs over whole years with a margin, 7 to 11: the middle exam,
    // half a year after the first, lies an eighth further along, not halfway
    // to the last one.
    QCOMPARE(drawn.frame.first_age, 7.0);
    QCOMPARE(drawn.frame.last_age, 11.0);
    const double ages[] = {2922 / 365.25, 3104 / 365.25, 3652 / 365.25};
    for (int i = 0; i < 3; ++i) {
        const double expected = plot.left() + (ages[i] - 7.0) / 4.0 * plot.width();
        QVERIFY2(std::fabs(centres[i] - expected) <= 1.5,
                 qPrintable(QStringLiteral("marker %1 at %2, expected %3").arg(i).arg(centres[i]).arg(expected)));
    }
    QVERIFY(centres[1] - centres[0] < (centres[2] - centres[0]) * 0.3);
}

void TestGrowthReport::draws_the_reference_through_its_value_at_nine()
{
    // Points at 8 and 10 keep the axis at 7-11 and stay far above the curve.
    AgeChart chart;
    chart.right = {{8.0, 25.0}, {10.0, 25.0}};
    TempDataDir data;
    data.write(QStringLiteral("children.json"),
               on_disk("[\n  {\n    \"id\": \"7\",\n    \"name\": \"小明\",\n    \"gender\": \"男\",\n"
                       "    \"birthday\": \"2015-01-01\"\n  }\n]"));
    GrowthReportDialog dialog(nullptr, QStringLiteral("7"));
    chart.reference = dialog.axial_chart->chart().reference;
    const Drawn drawn = draw(chart);

    // AL(9) = 23.68938 - 6.912471 e^-2.98993 = 23.68938 - 0.34763 = 23.34175.
    const QPointF on_curve = drawn.frame.at(9.0, 23.34175);
    const auto nearest_distance = [&drawn](const QPointF& at) {
        int best = 1000;
        for (int dy = -1; dy <= 1; ++dy) {
            const QPoint pixel(static_cast<int>(at.x()), static_cast<int>(std::lround(at.y())) + dy);
            best = std::min(best, colour_distance(drawn.image.pixel(pixel), AgeChart::REFERENCE_COLOUR));
        }
        return best;
    };
    QVERIFY2(nearest_distance(on_curve) < 40, qPrintable(QString::number(nearest_distance(on_curve))));
    // A tenth of a millimetre off the curve there is no curve.
    QVERIFY(nearest_distance(drawn.frame.at(9.0, 23.44175)) > 100);
    QVERIFY(nearest_distance(drawn.frame.at(9.0, 23.24175)) > 100);
    // Its legend names the reference.
    QCOMPARE(dialog.axial_chart->chart().reference_name, QStringLiteral("非近视儿童平均眼轴 (Yii 2023)"));

    // Before 6 the curve is not drawn, not even where it starts at the frame.
    chart.right = {{4.6, 22.5}, {5.2, 22.8}};
    const Drawn young = draw(chart);
    QCOMPARE(young.frame.last_age, 6.0);
    // Inside the axis lines at the left and bottom, which are a similar grey.
    const QRect plot = young.frame.plot.toAlignedRect().adjusted(2, 0, 0, -2);
    int reference_pixels = 0;
    for (int x = plot.left(); x <= plot.right(); ++x) {
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            reference_pixels += colour_distance(young.image.pixel(x, y), AgeChart::REFERENCE_COLOUR) < 40 ? 1 : 0;
    }
    QCOMPARE(reference_pixels, 0);
}

void TestGrowthReport::draws_absurd_values_in_a_finite_frame_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("beyond half the double range") << -1e308 << 1e308;
    QTest::newRow("too close to tell apart") << 1e17 << 1e17;
    QTest::newRow("tiny difference") << 23.5 << 23.5 + 1e-12;
}

void TestGrowthReport::draws_absurd_values_in_a_finite_frame()
{
    QFETCH(double, low);
    QFETCH(double, high);
    // A hand-edited file can hold anything that parses; the chart must still
    // draw its frame and finish.
    AgeChart chart;
    chart.right = {{8.0, low}, {9.0, high}};
    chart.left = {{8.5, high}};
    const Drawn drawn = draw(chart);
    QVERIFY(std::isfinite(drawn.frame.lowest) && std::isfinite(drawn.frame.highest));
    QVERIFY(drawn.frame.highest > drawn.frame.lowest);
    const QPointF at = drawn.frame.at(8.5, (drawn.frame.lowest + drawn.frame.highest) / 2);
    QVERIFY(drawn.frame.plot.contains(at));
}

QTEST_MAIN(TestGrowthReport)
#include "test_growth_report.moc"
