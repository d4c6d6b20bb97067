// The entry tab: choosing a child, the link to the children tab, and what the
// entry button leaves on disk and in the other tabs once the form is done.
#include "app/main_window.h"
#include "chart/chart_widget.h"
#include "dialogs/record_dialog.h"
#include "store/clock.h"
#include "support/clock_sources.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/record_form_answer.h"
#include "support/seams.h"
#include "support/selector_row.h"
#include "support/shown_texts.h"
#include "support/temp_data_dir.h"
#include "support/two_children.h"
#include "support/typing.h"
#include "support/widget_lookup.h"
#include "support/window_reading.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

const QByteArray RECORDS_A = R"([{"date":"2026-02-01","naked_right":"5.0","naked_left":"5.0","id":"20260201080000"}])";
const QByteArray RECORDS_B = R"([{"date":"2026-01-05","time":"09:00","naked_right":"4.7","naked_left":"4.8","id":"20260105090000"}])";

// The record the tests type, as it is written for a child whose file it opens.
QString new_record()
{
    return form_record({{"date", "2026-03-10"}, {"time", "15:20"}, {"location", "北京儿童医院 "},
                        {"correction_method", "框架眼镜"}, {"naked_right", "4.9"}, {"naked_left", "4.8x"},
                        {"sphere_right", "-0.75"}, {"sphere_left", "-0.50"}, {"axl_right", "23.45"},
                        {"axl_left", "23.30"}, {"notes", "复查"}, {"id", "20260310152030"}});
}

// Types new_record() into the form.
void type_new_record(RecordDialog* dialog)
{
    type_digits(dialog->date_input, "20260310");
    type_digits(dialog->time_input, "1520");
    retype(dialog->location_input, QStringLiteral("北京儿童医院 "));
    choose(dialog->correction_combo, 1);
    retype(dialog->naked_right, QStringLiteral("4.9"));
    retype(dialog->naked_left, QStringLiteral("4.8x"));
    retype(dialog->sphere_right, QStringLiteral("-0.75"));
    retype(dialog->sphere_left, QStringLiteral("-0.50"));
    show_tab(dialog->record_tabs, 1);
    retype(dialog->axl_right, QStringLiteral("23.45"));
    retype(dialog->axl_left, QStringLiteral("23.30"));
    dialog->notes_input->setFocus();
    type_text(dialog->notes_input, QStringLiteral("复查"));
}

// A TwoChildrenWindow with 贝贝 chosen on the history tab it opens on, so that
// a refresh of the history can be seen on her records.
struct SecondChildOnHistory : TwoChildrenWindow {
    SecondChildOnHistory(const QByteArray& records_a, const QByteArray& records_b)
        : TwoChildrenWindow(records_a, records_b)
    {
        choose(window->history_child_combo, 1);
    }
};

// Shows tab `tab` and chooses 贝贝 on its selector `combo`.
void choose_second_child_on(MainWindow& window, int tab, QComboBox* combo)
{
    show_tab(window.tabs, tab);
    choose(combo, 1);
}

QStringList data_files(const TempDataDir& dir)
{
    return QDir(dir.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestInputTab : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void the_tab_as_laid_out()
    {
        TempDataDir dir;
        MainWindow window;
        QWidget* row_end = nullptr;
        check_selector_tab(window.input_tab, window.input_child_combo, 3, row_end);
        QVERIFY(row_end);
        auto* layout = qobject_cast<QVBoxLayout*>(window.input_tab->layout());
        auto* link = qobject_cast<QLabel*>(row_end);
        QVERIFY(link);
        QCOMPARE(link->text(),
                 QStringLiteral("<a href=\"#\" style=\"color: #4A90E2; text-decoration: underline;\">管理孩子</a>"));
        QCOMPARE(link->textFormat(), Qt::RichText);
        QCOMPARE(link->styleSheet(), QStringLiteral("color: #4A90E2;"));
        QVERIFY(!link->openExternalLinks());

        auto* entry = qobject_cast<QPushButton*>(layout->itemAt(1)->widget());
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("📝 录入新记录"));
        QCOMPARE(entry->styleSheet(), QStringLiteral("QPushButton { padding: 15px; font-size: 16px; }"));
        QVERIFY(layout->itemAt(2)->spacerItem());
        QVERIFY(layout->itemAt(2)->expandingDirections() & Qt::Vertical);
    }

    // Names alone, in registry order; a name two children share gets each
    // one's birthday, as the report's selector shows it, and children alike
    // in both are numbered.
    void the_selector_lists_the_names_in_registry_order()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"b","name":"贝贝","gender":"女","birthday":"2017-05-01"},)"
                                   R"({"id":"a","name":"安安","gender":"男","birthday":"2015-01-01"},)"
                                   R"({"id":"c","name":"贝贝","gender":"男","birthday":"2019-02-03"},)"
                                   R"({"id":"d","name":"丁丁","gender":"男"},{"id":"e","name":"丁丁","gender":"女"}])");
        MainWindow window;
        QCOMPARE(combo_entries(window.input_child_combo),
                 (QStringList{QStringLiteral("贝贝（2017-05-01）"), QStringLiteral("安安"), QStringLiteral("贝贝（2019-02-03）"),
                              QStringLiteral("丁丁（未填生日，第 1 个）"), QStringLiteral("丁丁（未填生日，第 2 个）")}));
        QCOMPARE(window.input_child_combo->currentIndex(), 0);
        // The other two selectors list the same entries.
        QCOMPARE(combo_entries(window.history_child_combo), combo_entries(window.input_child_combo));
        QCOMPARE(combo_entries(window.analysis_child_combo), combo_entries(window.input_child_combo));
    }

    void choosing_a_child_here_refreshes_nothing()
    {
        TwoChildrenWindow fixture(RECORDS_A, QByteArray(), 2);
        const TempDataDir& dir = fixture.dir;
        MainWindow& window = *fixture.window;
        const QList<QStringList> rows_before = table_rows(window.history_table);
        const QString summary_before = window.last_record_label->text();
        const QString analysis_before = analysis_shown(window);
        // Changed behind the program's back: any refresh would show it.
        dir.write("records_a.json", "[]");
        choose(window.input_child_combo, 1);
        QCOMPARE(window.input_child_combo->currentText(), QStringLiteral("贝贝"));
        QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("安安"));
        QCOMPARE(table_rows(window.history_table), rows_before);
        QCOMPARE(window.last_record_label->text(), summary_before);
        QCOMPARE(analysis_shown(window), analysis_before);
        QCOMPARE(dir.read("records_a.json"), QByteArray("[]"));
    }

    void any_mouse_button_on_the_link_opens_the_children_tab_data()
    {
        QTest::addColumn<int>("button_code");
        QTest::addColumn<bool>("on_the_text");
        QTest::newRow("left, on the text") << int(Qt::LeftButton) << true;
        QTest::newRow("left, beside the text") << int(Qt::LeftButton) << false;
        QTest::newRow("right") << int(Qt::RightButton) << true;
        QTest::newRow("middle, beside the text") << int(Qt::MiddleButton) << false;
        QTest::newRow("back") << int(Qt::BackButton) << true;
        QTest::newRow("forward") << int(Qt::ForwardButton) << false;
    }
    void any_mouse_button_on_the_link_opens_the_children_tab()
    {
        QFETCH(int, button_code);
        QFETCH(bool, on_the_text);
        const auto button = Qt::MouseButton(button_code);
        TwoChildrenWindow fixture(QByteArray(), QByteArray(), 2);
        MainWindow& window = *fixture.window;
        QCOMPARE(window.tabs->currentIndex(), 2);

        QLabel* link = nullptr;
        for (QLabel* label : window.input_tab->findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("管理孩子")))
                link = label;
        }
        QVERIFY(link);
        const QPoint where = on_the_text ? link->rect().center() : QPoint(1, link->height() - 2);
        const auto later = ModalAnswerer::watch_next_modal();
        QTest::mousePress(link, button, Qt::NoModifier, where);
        QCOMPARE(window.tabs->currentIndex(), 1);
        QTest::mouseRelease(link, button, Qt::NoModifier, where);
        QCOMPARE(window.tabs->currentIndex(), 1);
        QVERIFY(!later->shown);
        QCOMPARE(window.input_child_combo->currentIndex(), 0);
        QCOMPARE(fixture.dir.read("children.json"), TWO_CHILDREN);
    }

    void without_children_both_buttons_warn_and_open_nothing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        QTest::newRow("entry tab") << 2 << QStringLiteral("📝 录入新记录");
        QTest::newRow("history tab") << 3 << QStringLiteral("+ 添加记录");
    }
    void without_children_both_buttons_warn_and_open_nothing()
    {
        QFETCH(int, tab);
        QFETCH(QString, caption);
        TempDataDir dir;
        MainWindow window;
        window.show();
        show_tab(window.tabs, tab);
        const auto warning = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto later = ModalAnswerer::watch_next_modal();
        click(window.tabs->widget(tab), caption);
        QVERIFY(warning->shown);
        QCOMPARE(warning->title, QStringLiteral("提示"));
        QCOMPARE(warning->text, QStringLiteral("请先添加孩子"));
        QCOMPARE(warning->icon, QMessageBox::Warning);
        QVERIFY2(!later->shown, qPrintable(later->class_name + QLatin1Char(' ') + later->title));
        QVERIFY(data_files(dir).isEmpty());
        QCOMPARE(window.tabs->currentIndex(), tab);
    }

    void an_entry_goes_to_the_chosen_child_and_refreshes_history_and_home_only()
    {
        SecondChildOnHistory fixture(RECORDS_A, RECORDS_B);
        const TempDataDir& dir = fixture.dir;
        MainWindow& window = *fixture.window;
        choose_second_child_on(window, 4, window.analysis_child_combo);
        const QString analysis_before = analysis_shown(window);
        QCOMPARE(window.analysis_label->text(), QStringLiteral("共有 1 条检查记录\n检查日期: 2026-01-05"));
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-02-01", "安安", "右5.0 / 左5.0", "右- / 左-"));

        choose_second_child_on(window, 2, window.input_child_combo);
        freeze_clock("2026-03-10 15:20:30");
        const auto form = answer_record_form(type_new_record, Ending::submit);
        click(window.input_tab, QStringLiteral("📝 录入新记录"));
        QVERIFY(form->shown);
        QVERIFY(form->active);
        QCOMPARE(form->title, QStringLiteral("视力检查数据录入"));
        QCOMPARE(form->child_id, QStringLiteral("b"));
        QVERIFY(form->box->shown);
        QCOMPARE(form->box->title, QStringLiteral("成功"));
        QCOMPARE(form->box->text, QStringLiteral("记录保存成功！"));
        QVERIFY(!form->open_after_submit);

        QCOMPARE(dir.read("records_b.json"), records_file({new_record(), R"(  {
    "date": "2026-01-05",
    "time": "09:00",
    "naked_right": "4.7",
    "naked_left": "4.8",
    "id": "20260105090000"
  })"}));
        QCOMPARE(dir.read("records_a.json"), RECORDS_A);
        QCOMPARE(table_rows(window.history_table),
                 (QList<QStringList>{row_cells("2026-03-10", "15:20", "4.9/4.8x", "-0.75/-0.50", "23.45/23.30"),
                                     row_cells("2026-01-05", "09:00", "4.7/4.8", "-/-", "-/-")}));
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-03-10", "贝贝", "右4.9 / 左4.8x", "右-0.75 / 左-0.50"));
        QCOMPARE(window.tabs->currentIndex(), 2);

        // The analysis catches up only at its next measure button.
        QCOMPARE(analysis_shown(window), analysis_before);
        click(window.analysis_tab, QStringLiteral("裸眼视力"));
        QCOMPARE(window.analysis_label->text(),
                 QStringLiteral("共有 2 条检查记录\n最近检查: 2026-03-10\n最早检查: 2026-01-05"));
    }

    void cancelling_the_form_changes_and_refreshes_nothing_data()
    {
        add_unsaved_ending_rows();
    }
    void cancelling_the_form_changes_and_refreshes_nothing()
    {
        QFETCH(int, ending);
        SecondChildOnHistory fixture(QByteArray(), RECORDS_B);
        const TempDataDir& dir = fixture.dir;
        MainWindow& window = *fixture.window;
        choose_second_child_on(window, 2, window.input_child_combo);
        const QString analysis_before = analysis_shown(window);
        const QList<QStringList> rows_before = table_rows(window.history_table);
        const QString summary_before = window.last_record_label->text();
        // Changed behind the program's back: any refresh would show this record.
        const QByteArray changed = R"([{"date":"2027-07-07","naked_right":"3.0","id":"x"}])";
        dir.write("records_b.json", changed);

        const auto form = answer_record_form(type_new_record, Ending(ending));
        const auto later = ModalAnswerer::watch_next_modal();
        click(window.input_tab, QStringLiteral("📝 录入新记录"));
        QVERIFY(form->shown);
        QCOMPARE(form->child_id, QStringLiteral("b"));
        QVERIFY(!later->shown);
        QCOMPARE(dir.read("records_b.json"), changed);
        QCOMPARE(data_files(dir), (QStringList{QStringLiteral("children.json"), QStringLiteral("records_b.json")}));
        QCOMPARE(table_rows(window.history_table), rows_before);
        QCOMPARE(window.last_record_label->text(), summary_before);
        QCOMPARE(analysis_shown(window), analysis_before);
    }

    void started_from_the_history_tab_the_record_goes_to_the_entry_tabs_child()
    {
        SecondChildOnHistory fixture(QByteArray(), RECORDS_B);
        const TempDataDir& dir = fixture.dir;
        MainWindow& window = *fixture.window;
        QCOMPARE(window.input_child_combo->currentText(), QStringLiteral("安安"));
        // Changed behind the program's back, so the rebuilt table can be told apart.
        dir.write("records_b.json", R"([{"date":"2026-01-06","time":"","naked_right":"4.6","id":"2"},{"date":"2026-01-05","id":"1"}])");

        freeze_clock("2026-03-10 15:20:30");
        const auto form = answer_record_form(type_new_record, Ending::submit);
        click(window.history_tab, QStringLiteral("+ 添加记录"));
        QVERIFY(form->shown);
        QCOMPARE(form->child_id, QStringLiteral("a"));
        QVERIFY(form->box->shown);
        QCOMPARE(dir.read("records_a.json"), records_file({new_record()}));
        QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("贝贝"));
        QCOMPARE(table_rows(window.history_table),
                 (QList<QStringList>{row_cells("2026-01-06", "", "4.6/-", "-/-", "-/-"),
                                     row_cells("2026-01-05", "", "-/-", "-/-", "-/-")}));
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-03-10", "安安", "右4.9 / 左4.8x", "右-0.75 / 左-0.50"));
        QCOMPARE(window.tabs->currentIndex(), 3);
    }

    // Each entry stands for its own child: the record goes into the file of
    // the child chosen, and the other one's file is left byte for byte.
    void of_two_children_with_one_name_the_chosen_one_gets_the_record_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("chosen_id");
        QTest::addColumn<QString>("other_id");
        QTest::newRow("the second 王小明") << 1 << "w2" << "w1";
        QTest::newRow("the first 王小明") << 0 << "w1" << "w2";
    }
    void of_two_children_with_one_name_the_chosen_one_gets_the_record()
    {
        QFETCH(int, chosen);
        QFETCH(QString, chosen_id);
        QFETCH(QString, other_id);
        TempDataDir dir;
        dir.write("children.json", TWO_OF_ONE_NAME);
        const QString other_file = QStringLiteral("records_%1.json").arg(other_id);
        dir.write(other_file, RECORDS_A);
        MainWindow window;
        window.show();
        show_tab(window.tabs, 2);
        QCOMPARE(combo_entries(window.input_child_combo), (QStringList{FIRST_OF_ONE_NAME, SECOND_OF_ONE_NAME}));
        choose(window.input_child_combo, chosen);
        QCOMPARE(window.input_child_combo->currentIndex(), chosen);
        freeze_clock("2026-03-10 15:20:30");
        const auto form = answer_record_form(type_new_record, Ending::submit);
        click(window.input_tab, QStringLiteral("📝 录入新记录"));
        QCOMPARE(form->child_id, chosen_id);
        QCOMPARE(dir.read(QStringLiteral("records_%1.json").arg(chosen_id)), records_file({new_record()}));
        QCOMPARE(dir.read(other_file), RECORDS_A);
        QCOMPARE(dir.read("children.json"), TWO_OF_ONE_NAME);
    }

    void a_damaged_registry_is_reported_and_nothing_opens_or_is_written()
    {
        TwoChildrenWindow fixture(RECORDS_A, QByteArray(), 2);
        const TempDataDir& dir = fixture.dir;
        MainWindow& window = *fixture.window;
        const QByteArray damaged = R"([{"id":"a","name":"安安","gender":"男"},)";
        dir.write("children.json", damaged);

        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto later = ModalAnswerer::watch_next_modal();
        click(window.input_tab, QStringLiteral("📝 录入新记录"));
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(box->text.contains(dir.native_file("children.json")), qPrintable(box->text));
        QVERIFY2(!later->shown, qPrintable(later->class_name + QLatin1Char(' ') + later->title));
        QCOMPARE(dir.read("children.json"), damaged);
        QCOMPARE(dir.read("records_a.json"), RECORDS_A);
        QCOMPARE(data_files(dir), (QStringList{QStringLiteral("children.json"), QStringLiteral("records_a.json")}));
    }

    void a_damaged_file_in_the_refresh_is_reported_once_and_the_record_kept()
    {
        SecondChildOnHistory fixture(QByteArray(), RECORDS_B);
        const TempDataDir& dir = fixture.dir;
        MainWindow& window = *fixture.window;
        const QList<QStringList> rows_before = table_rows(window.history_table);
        const QByteArray damaged = R"([{"date":"2026-01-05","id":"1"})";
        dir.write("records_b.json", damaged);

        freeze_clock("2026-03-10 15:20:30");
        const auto form = answer_record_form(type_new_record, Ending::submit);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto later = ModalAnswerer::watch_next_modal();
        click(window.history_tab, QStringLiteral("+ 添加记录"));
        QVERIFY(form->box->shown);
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->text.count(dir.native_file("records_b.json")), 1);
        QVERIFY(!later->shown);
        QCOMPARE(dir.read("records_a.json"), records_file({new_record()}));
        QCOMPARE(dir.read("records_b.json"), damaged);
        QCOMPARE(table_rows(window.history_table), rows_before);
    }
};

QTEST_MAIN(TestInputTab)
#include "test_input_tab.moc"
