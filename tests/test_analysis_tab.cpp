// The analysis tab: what the chart is handed and what the summary says for
// the records on disk, after the actions that recompute them and after the
// ones that must leave them alone.
#include "app/main_window.h"
#include "chart/chart_widget.h"
#include "dialogs/add_child_dialog.h"
#include "dialogs/record_dialog.h"
#include "store/clock.h"
#include "support/child_form_answer.h"
#include "support/clock_sources.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/record_form_answer.h"
#include "support/seams.h"
#include "support/selector_row.h"
#include "support/temp_data_dir.h"
#include "support/two_children.h"
#include "support/typing.h"
#include "support/widget_lookup.h"
#include "support/window_reading.h"
#include "ui/plain_message_box.h"

#include <QComboBox>
#include <QTimeEdit>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace {

using Series = std::vector<std::optional<double>>;
const std::nullopt_t GAP = std::nullopt;

// Everything the tab shows of one analysis: the chart's data and the summary.
struct Analysis {
    QStringList labels;
    Series right;
    Series left;
    QString title;
    QString summary;

    bool operator==(const Analysis& other) const
    {
        return labels == other.labels && right == other.right && left == other.left && title == other.title
            && summary == other.summary;
    }
};

QString series_text(const Series& series)
{
    QStringList entries;
    for (const std::optional<double>& value : series)
        entries << (value ? QString::number(*value, 'g', 17) : QStringLiteral("gap"));
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

char* toString(const Analysis& analysis)
{
    return QTest::toString(QStringLiteral("labels [%1] right %2 left %3 title '%4' summary '%5'")
                               .arg(analysis.labels.join(QStringLiteral(", ")), series_text(analysis.right),
                                    series_text(analysis.left), analysis.title, analysis.summary));
}

Analysis shown(const MainWindow& window)
{
    return {window.chart_widget->labels(), window.chart_widget->right_data(), window.chart_widget->left_data(),
            window.chart_widget->title(), window.analysis_label->text()};
}

const QString NO_DATA_TEXT = QStringLiteral("暂无数据，请先录入检查记录");
const Analysis NO_DATA{{}, {}, {}, QString(), NO_DATA_TEXT};

const QString NAKED = QStringLiteral("裸眼视力变化趋势");
const QString SPHERE = QStringLiteral("球镜(近视/远视)变化趋势");
const QString CYLINDER = QStringLiteral("散光变化趋势");
const QString AXL = QStringLiteral("眼轴变化趋势");

const QByteArray ONE_CHILD = R"([{"id":"c1","name":"小明","gender":"男"}])";


// One element of a records file as the record form writes it, where the
// test typed only the two naked-eye values and the right axial length.
QString typed_record(const char* date, const char* time, const char* naked_right, const char* naked_left,
                     const char* axl_right, const char* id)
{
    return form_record({{"date", date}, {"time", time}, {"naked_right", naked_right}, {"naked_left", naked_left},
                        {"axl_right", axl_right}, {"id", id}});
}

void press_measure(MainWindow& window, const QString& caption)
{
    window.tabs->setCurrentIndex(4);
    click(window.analysis_tab, caption);
}

void choose_next_child(MainWindow& window)
{
    QTest::keyClick(window.analysis_child_combo, Qt::Key_Down);
}

void choose_previous_child(MainWindow& window)
{
    QTest::keyClick(window.analysis_child_combo, Qt::Key_Up);
}

// Types into the record form the way a parent would and presses 提交; the
// "记录保存成功！" box that follows is answered and returned.
// Empty digits keep the date and time that the form shows.
std::shared_ptr<SeenBox> fill_record_form(const QString& date_digits, const QString& time_digits,
                                          const QString& naked_right, const QString& naked_left,
                                          const QString& axl_right)
{
    return answer_record_form([=](RecordDialog* dialog) {
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        if (!date_digits.isEmpty())
            type_digits(dialog->date_input, date_digits);
        if (!time_digits.isEmpty())
            type_digits(dialog->time_input, time_digits);
        retype(dialog->naked_right, naked_right);
        retype(dialog->naked_left, naked_left);
        retype(dialog->axl_right, axl_right);
    }, Ending::submit)->box;
}

// The cards of the page, top to bottom, inside its scroll area.
QWidget* card_of(const MainWindow& window, int index)
{
    const auto* scroll = window.analysis_tab->findChild<QScrollArea*>();
    QLayoutItem* item = scroll && scroll->widget()->layout() ? scroll->widget()->layout()->itemAt(index) : nullptr;
    return item && item->widget() ? item->widget() : new QWidget(window.analysis_tab);
}

} // namespace

Q_DECLARE_METATYPE(Analysis)
Q_DECLARE_METATYPE(Series)

class TestAnalysisTab : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void the_page_scrolls_three_cards();
    void the_selector_card();
    void the_analysis_card();
    void the_tips_card();
    void the_chart_and_summary_follow_the_records_data();
    void the_chart_and_summary_follow_the_records();
    void each_measure_button_charts_its_own_keys_data();
    void each_measure_button_charts_its_own_keys();
    void only_finite_numbers_are_charted_data();
    void only_finite_numbers_are_charted();

    void without_children_the_tab_stays_empty();
    void a_child_without_records_shows_the_empty_state_data();
    void a_child_without_records_shows_the_empty_state();
    void deleting_the_last_child_empties_the_chart();

    void switching_the_child_returns_to_the_naked_eye_measure();
    void a_refresh_recomputes_with_the_naked_eye_measure();
    void children_with_the_same_name_each_show_their_own();
    void a_child_no_longer_registered_shows_the_empty_state();
    void a_record_entered_waits_for_the_next_recompute_data();
    void a_record_entered_waits_for_the_next_recompute();
    void editing_and_deleting_records_wait_for_the_next_recompute();

    void a_damaged_file_empties_the_analysis_and_is_reported_data();
    void a_damaged_file_empties_the_analysis_and_is_reported();
    void a_damaged_records_file_at_start_gives_one_box();
};

void TestAnalysisTab::the_page_scrolls_three_cards()
{
    TempDataDir dir;
    MainWindow window;
    auto* page_layout = qobject_cast<QVBoxLayout*>(window.analysis_tab->layout());
    QVERIFY(page_layout);
    QCOMPARE(page_layout->count(), 1);
    auto* scroll = qobject_cast<QScrollArea*>(page_layout->itemAt(0)->widget());
    QVERIFY(scroll);
    QVERIFY(scroll->widgetResizable());
    auto* layout = qobject_cast<QVBoxLayout*>(scroll->widget()->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 15);
    QCOMPARE(layout->contentsMargins(), QMargins(20, 20, 20, 20));
    QCOMPARE(layout->count(), 3);
    QCOMPARE(card_of(window, 0)->styleSheet(),
             QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 15px; }"));
    QCOMPARE(card_of(window, 1)->styleSheet(),
             QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 20px; }"));
    QCOMPARE(card_of(window, 2)->styleSheet(),
             QStringLiteral("QWidget { background-color: white; border-radius: 10px; }"));
}

void TestAnalysisTab::the_selector_card()
{
    TempDataDir dir;
    MainWindow window;
    auto* row = qobject_cast<QHBoxLayout*>(card_of(window, 0)->layout());
    QVERIFY(row);
    QCOMPARE(row->count(), 3);
    check_selector_row(row, window.analysis_child_combo);
}

void TestAnalysisTab::the_analysis_card()
{
    TempDataDir dir;
    MainWindow window;
    auto* column = qobject_cast<QVBoxLayout*>(card_of(window, 1)->layout());
    QVERIFY(column);
    QCOMPARE(column->count(), 4);
    auto* title = qobject_cast<QLabel*>(column->itemAt(0)->widget());
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("数据分析"));
    QCOMPARE(title->styleSheet(), QStringLiteral("font-size: 18px; font-weight: bold;"));

    auto* buttons = qobject_cast<QHBoxLayout*>(column->itemAt(1)->layout());
    QVERIFY(buttons);
    const std::pair<QString, QString> expected_buttons[] = {
        {QStringLiteral("裸眼视力"), QStringLiteral("#4A90E2")},
        {QStringLiteral("球镜(近视/远视)"), QStringLiteral("#4CAF50")},
        {QStringLiteral("散光"), QStringLiteral("#FF9800")},
        {QStringLiteral("眼轴"), QStringLiteral("#E91E63")},
    };
    QCOMPARE(buttons->count(), 5);
    for (int i = 0; i < 4; ++i) {
        auto* button = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget());
        QVERIFY(button);
        QCOMPARE(button->text(), expected_buttons[i].first);
        QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton { background-color: ") + expected_buttons[i].second
                                           + QStringLiteral("; color: white; padding: 8px 16px; border-radius: 4px; }"));
    }
    QVERIFY(buttons->itemAt(4)->spacerItem());

    QCOMPARE(column->itemAt(2)->widget(), window.chart_widget);
    QCOMPARE(column->itemAt(3)->widget(), window.analysis_label);
    QCOMPARE(window.analysis_label->text(), NO_DATA_TEXT);
    QCOMPARE(window.analysis_label->styleSheet(), QStringLiteral("color: #999; padding: 20px;"));
    QCOMPARE(window.analysis_label->alignment(), Qt::AlignCenter);
}

void TestAnalysisTab::the_tips_card()
{
    TempDataDir dir;
    MainWindow window;
    auto* column = qobject_cast<QVBoxLayout*>(card_of(window, 2)->layout());
    QVERIFY(column);
    QCOMPARE(column->count(), 2);
    auto* title = qobject_cast<QLabel*>(column->itemAt(0)->widget());
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("健康建议"));
    QCOMPARE(title->styleSheet(), QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* tips = qobject_cast<QLabel*>(column->itemAt(1)->widget());
    QVERIFY(tips);
    QCOMPARE(tips->text(), QStringLiteral("1. 保持正确的读写姿势，眼睛与书本距离约33厘米\n"
                                          "2. 每用眼40-50分钟，休息10分钟，远眺绿色植物\n"
                                          "3. 保证充足的户外活动时间，每天至少2小时\n"
                                          "4. 控制电子产品使用时间，每次不超过20分钟\n"
                                          "5. 保证充足的睡眠，小学生每天10小时，初中生9小时\n"
                                          "6. 定期进行视力检查，建议每3-6个月检查一次\n"
                                          "7. 均衡饮食，多吃富含维生素A的食物\n"
                                          "8. 如已近视，请遵医嘱配戴合适的眼镜或角膜塑形镜"));
    QCOMPARE(tips->textFormat(), Qt::PlainText);
    QVERIFY(tips->wordWrap());
    QCOMPARE(tips->styleSheet(), QStringLiteral("color: #666; line-height: 1.8; padding: 15px; background-color: #f8f9fa; "
                                                "border-left: 4px solid #4A90E2; border-radius: 0 8px 8px 0;"));
}

void TestAnalysisTab::the_chart_and_summary_follow_the_records_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<Analysis>("expected");

    QTest::newRow("one record")
        << QByteArray(R"([{"date":"2026-04-04","time":"10:00","naked_right":"4.8","naked_left":"5.0","id":"1"}])")
        << Analysis{{"2026-04-04"}, {4.8}, {5.0}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-04-04")};
    QTest::newRow("entered out of order: by date, not by entry")
        << QByteArray(R"([{"date":"2026-01-15","naked_right":"4.7","naked_left":"4.8","id":"3"},)"
                      R"({"date":"2026-03-01","naked_right":"4.6","naked_left":"4.7","id":"2"},)"
                      R"({"date":"2025-09-01","naked_right":"4.9","naked_left":"5.0","id":"1"}])")
        << Analysis{{"2025-09-01", "2026-01-15", "2026-03-01"},
                    {4.9, 4.7, 4.6},
                    {5.0, 4.8, 4.7},
                    NAKED,
                    QStringLiteral("共有 3 条检查记录\n最近检查: 2026-03-01\n最早检查: 2025-09-01")};
    QTest::newRow("same date: by time, an empty or missing time first")
        << QByteArray(R"([{"date":"2026-05-05","time":"14:30","naked_right":"4.9","id":"4"},)"
                      R"({"date":"2026-05-05","time":"09:00","naked_right":"4.7","id":"3"},)"
                      R"({"date":"2026-05-05","time":"","naked_right":"4.5","id":"2"},)"
                      R"({"date":"2026-05-05","naked_right":"4.4","id":"1"}])")
        << Analysis{{"2026-05-05", "2026-05-05", "2026-05-05", "2026-05-05"},
                    {4.5, 4.4, 4.7, 4.9},
                    {GAP, GAP, GAP, GAP},
                    NAKED,
                    QStringLiteral("共有 4 条检查记录\n最近检查: 2026-05-05\n最早检查: 2026-05-05")};
    QTest::newRow("same date and time: the later entry, nearer the front, first")
        << QByteArray(R"([{"date":"2026-03-03","time":"08:00","naked_right":"6.0","id":"4"},)"
                      R"({"date":"2026-02-02","time":"08:00","naked_right":"5.0","id":"3"},)"
                      R"({"date":"2026-02-02","time":"08:00","naked_right":"4.0","id":"2"},)"
                      R"({"date":"2026-01-01","time":"08:00","naked_right":"3.0","id":"1"}])")
        << Analysis{{"2026-01-01", "2026-02-02", "2026-02-02", "2026-03-03"},
                    {3.0, 5.0, 4.0, 6.0},
                    {GAP, GAP, GAP, GAP},
                    NAKED,
                    QStringLiteral("共有 4 条检查记录\n最近检查: 2026-03-03\n最早检查: 2026-01-01")};
    QTest::newRow("compared as text, not as a calendar")
        << QByteArray(R"([{"date":"2026-9-30","naked_right":"4.1","id":"1"},{"date":"2026-10-01","naked_right":"4.2","id":"2"}])")
        << Analysis{{"2026-10-01", "2026-9-30"},
                    {4.2, 4.1},
                    {GAP, GAP},
                    NAKED,
                    QStringLiteral("共有 2 条检查记录\n最近检查: 2026-9-30\n最早检查: 2026-10-01")};
    // U+1D7D8 is written with a surrogate pair, which as UTF-16 would sort
    // before the full-width U+FF10.
    QTest::newRow("compared by code point beyond the BMP")
        << QByteArray(R"([{"date":"2026-01-01","time":"𝟘8:00","naked_right":"4.1","id":"2"},)"
                      R"({"date":"2026-01-01","time":"０8:00","naked_right":"4.2","id":"1"}])")
        << Analysis{{"2026-01-01", "2026-01-01"},
                    {4.2, 4.1},
                    {GAP, GAP},
                    NAKED,
                    QStringLiteral("共有 2 条检查记录\n最近检查: 2026-01-01\n最早检查: 2026-01-01")};
    QTest::newRow("a record without date: an empty label and - as its date")
        << QByteArray(R"([{"date":"2026-01-01","naked_right":"4.3","id":"2"},{"time":"07:00","naked_right":"4.2","id":"1"}])")
        << Analysis{{"", "2026-01-01"},
                    {4.2, 4.3},
                    {GAP, GAP},
                    NAKED,
                    QStringLiteral("共有 2 条检查记录\n最近检查: 2026-01-01\n最早检查: -")};
    QTest::newRow("the only record has no date")
        << QByteArray(R"([{"naked_right":"4.5","id":"1"}])")
        << Analysis{{""}, {4.5}, {GAP}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: -")};
    QTest::newRow("an empty date shows as nothing")
        << QByteArray(R"([{"date":"","naked_left":"4.5","id":"1"}])")
        << Analysis{{""}, {GAP}, {4.5}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: ")};
    QTest::newRow("no value in any record: labels and summary still given")
        << QByteArray(R"([{"date":"2026-02-01","naked_right":"","naked_left":"","id":"2"},{"date":"2026-01-01","id":"1"}])")
        << Analysis{{"2026-01-01", "2026-02-01"},
                    {GAP, GAP},
                    {GAP, GAP},
                    NAKED,
                    QStringLiteral("共有 2 条检查记录\n最近检查: 2026-02-01\n最早检查: 2026-01-01")};
}

void TestAnalysisTab::the_chart_and_summary_follow_the_records()
{
    QFETCH(QByteArray, records);
    QFETCH(Analysis, expected);
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    dir.write("records_c1.json", records);

    MainWindow window;
    QCOMPARE(shown(window), expected);
    QCOMPARE(window.analysis_label->styleSheet(), QStringLiteral("color: #999; padding: 20px;"));
    QCOMPARE(window.analysis_label->alignment(), Qt::AlignCenter);
    QCOMPARE(dir.read("records_c1.json"), records);
}

void TestAnalysisTab::each_measure_button_charts_its_own_keys_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Analysis>("expected");

    const QStringList labels = {"2025-12-01", "2026-03-01"};
    const QString summary = QStringLiteral("共有 2 条检查记录\n最近检查: 2026-03-01\n最早检查: 2025-12-01");
    QTest::newRow("naked") << QStringLiteral("裸眼视力") << Analysis{labels, {4.8, 4.6}, {4.9, 4.7}, NAKED, summary};
    QTest::newRow("sphere") << QStringLiteral("球镜(近视/远视)")
                            << Analysis{labels, {0.5, -1.25}, {-0.75, -1.0}, SPHERE, summary};
    QTest::newRow("cylinder") << QStringLiteral("散光") << Analysis{labels, {-0.25, -0.5}, {GAP, GAP}, CYLINDER, summary};
    QTest::newRow("axl") << QStringLiteral("眼轴") << Analysis{labels, {23.9, 24.1}, {23.85, 24.05}, AXL, summary};
}

void TestAnalysisTab::each_measure_button_charts_its_own_keys()
{
    QFETCH(QString, caption);
    QFETCH(Analysis, expected);
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    dir.write("records_c1.json", R"([{"date":"2020-01-01","naked_right":"1.0","id":"0"}])");
    MainWindow window;
    window.show();
    QCOMPARE(shown(window), (Analysis{{"2020-01-01"}, {1.0}, {GAP}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2020-01-01")}));

    // Neighbouring keys hold other numbers, so reading the wrong one shows.
    dir.write("records_c1.json",
              R"([{"date":"2026-03-01","naked_right":"4.6","naked_left":"4.7","corrected_right":"5.0","corrected_left":"5.1",)"
              R"("sphere_right":"-1.25","sphere_left":"-1.00","cylinder_right":"-0.50","cylinder_left":"",)"
              R"("axis_right":"180","axis_left":"90","axl_right":"24.10","axl_left":"24.05","id":"2"},)"
              R"({"date":"2025-12-01","naked_right":"4.8","naked_left":"4.9","corrected_right":"5.2","corrected_left":"5.3",)"
              R"("sphere_right":"+0.50","sphere_left":"-0.75","cylinder_right":"-0.25",)"
              R"("axis_right":"170","axis_left":"10","axl_right":"23.90","axl_left":"23.85","id":"1"}])");
    press_measure(window, caption);
    QCOMPARE(shown(window), expected);
    QCOMPARE(window.analysis_label->styleSheet(), QStringLiteral("color: #999; padding: 20px;"));
}

void TestAnalysisTab::only_finite_numbers_are_charted_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<Series>("charted");

    QTest::newRow("plain") << QByteArray("\"4.6\"") << Series{4.6};
    QTest::newRow("plus sign") << QByteArray("\"+0.50\"") << Series{0.5};
    QTest::newRow("minus sign") << QByteArray("\"-1.25\"") << Series{-1.25};
    QTest::newRow("space and ideographic space around") << QByteArray("\" 4.6\u3000\"") << Series{4.6};
    QTest::newRow("full-width digits") << QByteArray("\"４.６\"") << Series{4.6};
    QTest::newRow("underscore between digits") << QByteArray("\"1_0.5\"") << Series{10.5};
    QTest::newRow("exponent") << QByteArray("\"46e-1\"") << Series{4.6};
    QTest::newRow("point first") << QByteArray("\".5\"") << Series{0.5};
    QTest::newRow("point last") << QByteArray("\"5.\"") << Series{5.0};
    QTest::newRow("a JSON number") << QByteArray("4.6") << Series{4.6};
    QTest::newRow("two values with a slash") << QByteArray("\"4.6/4.8\"") << Series{GAP};
    QTest::newRow("decimal comma") << QByteArray("\"4,6\"") << Series{GAP};
    QTest::newRow("white space only") << QByteArray("\"   \"") << Series{GAP};
    QTest::newRow("empty") << QByteArray("\"\"") << Series{GAP};
    QTest::newRow("full-width full stop") << QByteArray("\"４．６\"") << Series{GAP};
    QTest::newRow("full-width minus") << QByteArray("\"－1\"") << Series{GAP};
    QTest::newRow("a letter after the number") << QByteArray("\"4.6a\"") << Series{GAP};
    QTest::newRow("inf") << QByteArray("\"inf\"") << Series{GAP};
    QTest::newRow("signed infinity") << QByteArray("\"-Infinity\"") << Series{GAP};
    QTest::newRow("nan") << QByteArray("\"NaN\"") << Series{GAP};
    QTest::newRow("too large") << QByteArray("\"1e999\"") << Series{GAP};
    QTest::newRow("JSON null") << QByteArray("null") << Series{GAP};
    QTest::newRow("missing") << QByteArray() << Series{GAP};
}

void TestAnalysisTab::only_finite_numbers_are_charted()
{
    QFETCH(QByteArray, value);
    QFETCH(Series, charted);
    const auto member = [&value](const char* key) {
        return value.isEmpty() ? QByteArray() : QByteArray("\"") + key + "\":" + value + ",";
    };
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    dir.write("records_c1.json", "[{\"date\":\"2026-02-01\"," + member("naked_right")
                                     + "\"naked_left\":\"4.5\",\"id\":\"2\"},{\"date\":\"2026-01-01\",\"naked_right\":\"5.1\","
                                     + member("naked_left") + "\"id\":\"1\"}]");
    MainWindow window;
    QCOMPARE(shown(window), (Analysis{{"2026-01-01", "2026-02-01"},
                                      {5.1, charted[0]},
                                      {charted[0], 4.5},
                                      NAKED,
                                      QStringLiteral("共有 2 条检查记录\n最近检查: 2026-02-01\n最早检查: 2026-01-01")}));
}

void TestAnalysisTab::without_children_the_tab_stays_empty()
{
    TempDataDir dir;
    MainWindow window;
    window.show();
    QCOMPARE(window.analysis_child_combo->count(), 0);
    QCOMPARE(shown(window), NO_DATA);
    for (const char* caption : {"裸眼视力", "球镜(近视/远视)", "散光", "眼轴"}) {
        press_measure(window, QString::fromUtf8(caption));
        QCOMPARE(shown(window), NO_DATA);
    }
    QVERIFY(!dir.exists("children.json"));

    // With nothing to choose the registry is not even read, so its damage
    // goes unnoticed here.
    dir.write("children.json", "[{\"id\":");
    const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
    press_measure(window, QStringLiteral("眼轴"));
    QVERIFY2(!box->shown, qPrintable(box->text));
    QCOMPARE(shown(window), NO_DATA);
}

void TestAnalysisTab::a_child_without_records_shows_the_empty_state_data()
{
    QTest::addColumn<QByteArray>("records_b");
    QTest::newRow("no records file") << QByteArray();
    QTest::newRow("an empty list") << QByteArray("[]");
}

void TestAnalysisTab::a_child_without_records_shows_the_empty_state()
{
    QFETCH(QByteArray, records_b);
    TempDataDir dir;
    dir.write("children.json", TWO_CHILDREN);
    dir.write("records_a.json", R"([{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    if (!records_b.isEmpty())
        dir.write("records_b.json", records_b);
    MainWindow window;
    window.show();
    QCOMPARE(shown(window).summary, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-01"));

    choose_next_child(window);
    QCOMPARE(window.analysis_child_combo->currentText(), QStringLiteral("贝贝"));
    QCOMPARE(shown(window), NO_DATA);
    press_measure(window, QStringLiteral("眼轴"));
    QCOMPARE(shown(window), NO_DATA);
    QCOMPARE(window.analysis_label->styleSheet(), QStringLiteral("color: #999; padding: 20px;"));
    QCOMPARE(dir.exists("records_b.json"), !records_b.isEmpty());
}

// The entry stands for its child, not for its name: once the child is gone
// from the registry, a newcomer of the same name does not take its place.
void TestAnalysisTab::a_child_no_longer_registered_shows_the_empty_state()
{
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    dir.write("records_c1.json", R"([{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    MainWindow window;
    window.show();
    QCOMPARE(shown(window).labels, QStringList{"2026-01-01"});

    // Replaced behind the program's back: the selector still says 小明.
    dir.write("children.json", R"([{"id":"c2","name":"小明","gender":"男"}])");
    dir.write("records_c2.json", R"([{"date":"2026-02-02","naked_right":"4.9","id":"1"}])");
    const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
    press_measure(window, QStringLiteral("裸眼视力"));
    QVERIFY(!box->shown);
    QCOMPARE(shown(window), NO_DATA);
}

void TestAnalysisTab::deleting_the_last_child_empties_the_chart()
{
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    dir.write("records_c1.json", R"([{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    MainWindow window;
    window.show();
    press_measure(window, QStringLiteral("散光"));
    QCOMPARE(shown(window).title, CYLINDER);

    PlainMessageBox::set_next_answer(QMessageBox::Yes);
    window.tabs->setCurrentIndex(1);
    click(window.children_tab, QStringLiteral("删除"));
    QCOMPARE(PlainMessageBox::take_unshown().size(), 1);
    QCOMPARE(dir.read("children.json"), QByteArray("[]"));
    QVERIFY(!dir.exists("records_c1.json"));
    QCOMPARE(window.analysis_child_combo->count(), 0);
    QCOMPARE(shown(window), NO_DATA);
}

void TestAnalysisTab::switching_the_child_returns_to_the_naked_eye_measure()
{
    TempDataDir dir;
    dir.write("children.json", TWO_CHILDREN);
    dir.write("records_a.json",
              R"([{"date":"2026-01-01","naked_right":"4.1","naked_left":"4.2","axl_right":"23.1","axl_left":"23.2","id":"1"}])");
    dir.write("records_b.json",
              R"([{"date":"2026-02-02","naked_right":"4.3","naked_left":"4.4","axl_right":"24.1","axl_left":"24.2","id":"2"},)"
              R"({"date":"2025-02-02","naked_right":"4.5","naked_left":"4.6","axl_right":"24.3","axl_left":"24.4","id":"1"}])");
    const Analysis naked_a{{"2026-01-01"}, {4.1}, {4.2}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-01")};
    const QString summary_b = QStringLiteral("共有 2 条检查记录\n最近检查: 2026-02-02\n最早检查: 2025-02-02");
    MainWindow window;
    window.show();
    QCOMPARE(shown(window), naked_a);

    press_measure(window, QStringLiteral("眼轴"));
    QCOMPARE(shown(window), (Analysis{{"2026-01-01"}, {23.1}, {23.2}, AXL, naked_a.summary}));
    choose_next_child(window);
    QCOMPARE(window.analysis_child_combo->currentIndex(), 1);
    QCOMPARE(shown(window), (Analysis{{"2025-02-02", "2026-02-02"}, {4.5, 4.3}, {4.6, 4.4}, NAKED, summary_b}));

    press_measure(window, QStringLiteral("球镜(近视/远视)"));
    QCOMPARE(shown(window), (Analysis{{"2025-02-02", "2026-02-02"}, {GAP, GAP}, {GAP, GAP}, SPHERE, summary_b}));
    choose_previous_child(window);
    QCOMPARE(window.analysis_child_combo->currentIndex(), 0);
    QCOMPARE(shown(window), naked_a);
}

void TestAnalysisTab::a_refresh_recomputes_with_the_naked_eye_measure()
{
    TempDataDir dir;
    dir.write("children.json", TWO_CHILDREN);
    dir.write("records_a.json", R"([{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    dir.write("records_b.json", R"([{"date":"2026-02-02","axl_right":"24.1","id":"1"}])");
    MainWindow window;
    window.show();
    choose_next_child(window);
    press_measure(window, QStringLiteral("眼轴"));
    QCOMPARE(shown(window),
             (Analysis{{"2026-02-02"}, {24.1}, {GAP}, AXL, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-02-02")}));

    // Changed on disk, so the refresh is seen to read the file again.
    dir.write("records_a.json", R"([{"date":"2026-03-03","naked_left":"3.9","id":"2"},{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    freeze_clock("2026-04-01 12:00:00");
    answer_child_form(QStringLiteral("丙丙"), false, QDate(2019, 9, 9));
    window.tabs->setCurrentIndex(1);
    click(window.children_tab, QStringLiteral("+ 添加孩子"));
    QCOMPARE(dir.read("children.json"), on_disk(QStringLiteral(R"([
  {
    "id": "a",
    "name": "安安",
    "gender": "男"
  },
  {
    "id": "b",
    "name": "贝贝",
    "gender": "女"
  },
  {
    "id": "20260401120000",
    "name": "丙丙",
    "gender": "男",
    "birthday": "2019-09-09",
    "note": ""
  }
])")));
    QCOMPARE(window.analysis_child_combo->count(), 3);
    QCOMPARE(window.analysis_child_combo->currentIndex(), 0);
    QCOMPARE(shown(window), (Analysis{{"2026-01-01", "2026-03-03"},
                                      {4.1, GAP},
                                      {GAP, 3.9},
                                      NAKED,
                                      QStringLiteral("共有 2 条检查记录\n最近检查: 2026-03-03\n最早检查: 2026-01-01")}));

    press_measure(window, QStringLiteral("散光"));
    QCOMPARE(shown(window).title, CYLINDER);
    window.load_children();
    QCOMPARE(shown(window).title, NAKED);
}

void TestAnalysisTab::children_with_the_same_name_each_show_their_own()
{
    TempDataDir dir;
    dir.write("children.json", TWO_OF_ONE_NAME);
    dir.write("records_w1.json", R"([{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    dir.write("records_w2.json", R"([{"date":"2026-02-02","naked_right":"4.9","id":"1"}])");
    MainWindow window;
    window.show();
    QCOMPARE(combo_entries(window.analysis_child_combo), (QStringList{FIRST_OF_ONE_NAME, SECOND_OF_ONE_NAME}));
    const Analysis first{{"2026-01-01"}, {4.1}, {GAP}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-01")};
    const Analysis second{{"2026-02-02"}, {4.9}, {GAP}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-02-02")};
    QCOMPARE(shown(window), first);

    choose_next_child(window);
    QCOMPARE(window.analysis_child_combo->currentText(), SECOND_OF_ONE_NAME);
    QCOMPARE(shown(window), second);
    press_measure(window, QStringLiteral("裸眼视力"));
    QCOMPARE(shown(window), second);
    choose_previous_child(window);
    QCOMPARE(shown(window), first);
}

void TestAnalysisTab::a_record_entered_waits_for_the_next_recompute_data()
{
    QTest::addColumn<QString>("catch_up");
    QTest::newRow("a measure button") << QStringLiteral("button");
    QTest::newRow("a selector change") << QStringLiteral("selector");
    QTest::newRow("a refresh") << QStringLiteral("refresh");
}

void TestAnalysisTab::a_record_entered_waits_for_the_next_recompute()
{
    QFETCH(QString, catch_up);
    TempDataDir dir;
    dir.write("children.json", TWO_CHILDREN);
    dir.write("records_a.json",
              R"([{"date":"2026-01-01","time":"08:00","naked_right":"4.1","naked_left":"4.2","id":"20260101080000"}])");
    MainWindow window;
    window.show();
    press_measure(window, QStringLiteral("眼轴"));
    const Analysis before{{"2026-01-01"}, {GAP}, {GAP}, AXL, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-01")};
    QCOMPARE(shown(window), before);

    freeze_clock("2026-06-01 10:00:00");
    const auto saved = fill_record_form(QStringLiteral("20260601"), QStringLiteral("1000"), QStringLiteral("4.0"), QStringLiteral("4.3"), QStringLiteral("23.5"));
    window.tabs->setCurrentIndex(2);
    click(window.input_tab, QStringLiteral("📝 录入新记录"));
    QVERIFY(saved->shown);
    QCOMPARE(saved->text, QStringLiteral("记录保存成功！"));
    QCOMPARE(dir.read("records_a.json"),
             records_file({typed_record("2026-06-01", "10:00", "4.0", "4.3", "23.5", "20260601100000"), R"(  {
    "date": "2026-01-01",
    "time": "08:00",
    "naked_right": "4.1",
    "naked_left": "4.2",
    "id": "20260101080000"
  })"}));
    QCOMPARE(window.history_table->rowCount(), 2);
    QCOMPARE(shown(window), before);

    // Showing the tab is not a recompute either.
    window.tabs->setCurrentIndex(0);
    click(window.index_tab, QStringLiteral("📊 分析报告"));
    QCOMPARE(window.tabs->currentIndex(), 4);
    QCOMPARE(shown(window), before);
    window.tabs->setCurrentIndex(0);
    show_tab(window.tabs, 4);
    QCOMPARE(window.tabs->currentIndex(), 4);
    QCOMPARE(shown(window), before);

    if (catch_up == QLatin1String("button")) {
        press_measure(window, QStringLiteral("眼轴"));
        QCOMPARE(shown(window), (Analysis{{"2026-01-01", "2026-06-01"},
                                          {GAP, 23.5},
                                          {GAP, GAP},
                                          AXL,
                                          QStringLiteral("共有 2 条检查记录\n最近检查: 2026-06-01\n最早检查: 2026-01-01")}));
        return;
    }
    if (catch_up == QLatin1String("selector")) {
        choose_next_child(window);
        QCOMPARE(shown(window), NO_DATA);
        choose_previous_child(window);
    } else {
        window.load_children();
    }
    QCOMPARE(shown(window), (Analysis{{"2026-01-01", "2026-06-01"},
                                      {4.1, 4.0},
                                      {4.2, 4.3},
                                      NAKED,
                                      QStringLiteral("共有 2 条检查记录\n最近检查: 2026-06-01\n最早检查: 2026-01-01")}));
}

void TestAnalysisTab::editing_and_deleting_records_wait_for_the_next_recompute()
{
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    dir.write("records_c1.json", R"([{"date":"2026-03-03","time":"09:00","naked_right":"4.4","naked_left":"4.5","id":"2"},)"
                                 R"({"date":"2026-01-01","time":"08:00","naked_right":"4.1","naked_left":"4.2","id":"1"}])");
    MainWindow window;
    window.show();
    const QString two = QStringLiteral("共有 2 条检查记录\n最近检查: 2026-03-03\n最早检查: 2026-01-01");
    const Analysis before{{"2026-01-01", "2026-03-03"}, {4.1, 4.4}, {4.2, 4.5}, NAKED, two};
    QCOMPARE(shown(window), before);
    const QString older_record = QStringLiteral(R"(  {
    "date": "2026-01-01",
    "time": "08:00",
    "naked_right": "4.1",
    "naked_left": "4.2",
    "id": "1"
  })");

    window.tabs->setCurrentIndex(3);
    const auto saved = fill_record_form(QString(), QString(), QStringLiteral("3.9"), QStringLiteral("4.5"), QString());
    QPushButton* edit = history_row_button(window, 0, QStringLiteral("编辑"));
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(saved->shown);
    QCOMPARE(dir.read("records_c1.json"),
             records_file({typed_record("2026-03-03", "09:00", "3.9", "4.5", "", "2"), older_record}));
    QCOMPARE(window.history_table->item(0, 2)->text(), QStringLiteral("3.9/4.5"));
    QCOMPARE(shown(window), before);
    press_measure(window, QStringLiteral("裸眼视力"));
    const Analysis edited{{"2026-01-01", "2026-03-03"}, {4.1, 3.9}, {4.2, 4.5}, NAKED, two};
    QCOMPARE(shown(window), edited);

    window.tabs->setCurrentIndex(3);
    PlainMessageBox::set_next_answer(QMessageBox::Yes);
    QPushButton* remove = history_row_button(window, 0, QStringLiteral("删除"));
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(PlainMessageBox::take_unshown().size(), 1);
    QCOMPARE(dir.read("records_c1.json"), records_file({older_record}));
    QCOMPARE(window.history_table->rowCount(), 1);
    QCOMPARE(shown(window), edited);
    press_measure(window, QStringLiteral("裸眼视力"));
    QCOMPARE(shown(window),
             (Analysis{{"2026-01-01"}, {4.1}, {4.2}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-01")}));
}

void TestAnalysisTab::a_damaged_file_empties_the_analysis_and_is_reported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("by_selector");
    QTest::newRow("records file, measure button") << QStringLiteral("records_a.json") << false;
    QTest::newRow("registry, measure button") << QStringLiteral("children.json") << false;
    QTest::newRow("records file, selector change") << QStringLiteral("records_b.json") << true;
    QTest::newRow("registry, selector change") << QStringLiteral("children.json") << true;
}

void TestAnalysisTab::a_damaged_file_empties_the_analysis_and_is_reported()
{
    QFETCH(QString, file);
    QFETCH(bool, by_selector);
    TempDataDir dir;
    dir.write("children.json", TWO_CHILDREN);
    dir.write("records_a.json", R"([{"date":"2026-01-01","naked_right":"4.1","id":"1"}])");
    dir.write("records_b.json", R"([{"date":"2026-02-02","naked_right":"4.9","id":"1"}])");
    MainWindow window;
    window.show();
    const Analysis naked_a{{"2026-01-01"}, {4.1}, {GAP}, NAKED, QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-01")};
    QCOMPARE(shown(window), naked_a);

    const QByteArray good = dir.read(file);
    const QByteArray damaged = "[{\"date\":\"2026-01-01\",";
    dir.write(file, damaged);
    const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
    const auto second_box = ModalAnswerer::answer_box(QMessageBox::Ok);
    if (by_selector)
        choose_next_child(window);
    else
        press_measure(window, QStringLiteral("眼轴"));
    QVERIFY(box->shown);
    QCOMPARE(box->title, QStringLiteral("错误"));
    QCOMPARE(box->icon, QMessageBox::Critical);
    QVERIFY2(box->text.contains(dir.native_file(file)), qPrintable(box->text));
    QVERIFY2(!second_box->shown, qPrintable(second_box->text));
    QCOMPARE(shown(window), NO_DATA);
    QCOMPARE(dir.read(file), damaged);

    // Mended, the next recompute charts again.
    dir.write(file, good);
    if (by_selector) {
        choose_previous_child(window);
        QCOMPARE(shown(window), naked_a);
    } else {
        press_measure(window, QStringLiteral("裸眼视力"));
        QCOMPARE(shown(window), naked_a);
    }
}

void TestAnalysisTab::a_damaged_records_file_at_start_gives_one_box()
{
    TempDataDir dir;
    dir.write("children.json", ONE_CHILD);
    const QByteArray damaged = "{\"date\":\"2026-01-01\",\"id\":\"1\"}";
    dir.write("records_c1.json", damaged);
    const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
    const auto second_box = ModalAnswerer::answer_box(QMessageBox::Ok);
    MainWindow window;
    QVERIFY(box->shown);
    QCOMPARE(box->title, QStringLiteral("错误"));
    QVERIFY2(box->text.contains(dir.native_file(QStringLiteral("records_c1.json"))), qPrintable(box->text));
    QVERIFY2(!second_box->shown, qPrintable(second_box->text));
    QCOMPARE(shown(window), NO_DATA);
    QCOMPARE(dir.read("records_c1.json"), damaged);
}

QTEST_MAIN(TestAnalysisTab)
#include "test_analysis_tab.moc"
