// The history tab: the table of one child's records, its edit and delete
// buttons, and how the table follows its selector and the files.
#include "app/main_window.h"
#include "chart/chart_widget.h"
#include "dialogs/add_child_dialog.h"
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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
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

// In file order, which is not the order of the dates.
const QByteArray THREE_RECORDS = R"([
{"date":"2026-03-01","time":"10:00","naked_right":"4.9","naked_left":"5.0","sphere_right":"-0.25","sphere_left":"0.00","axl_right":"23.01","axl_left":"22.98","id":"3"},
{"date":"2026-05-20","time":"08:30","naked_right":"4.8","naked_left":"4.7","sphere_right":"-0.50","sphere_left":"-0.75","axl_right":"23.20","axl_left":"23.15","extra":"dropped by an edit","id":"2"},
{"date":"2025-12-01","time":"16:45","naked_right":"5.0","naked_left":"5.0","sphere_right":"+0.25","sphere_left":"+0.25","id":"1"}])";
const QByteArray RECORDS_B = R"([{"date":"2026-01-05","time":"09:00","naked_right":"4.7","naked_left":"4.8","id":"b1"}])";
const QString GREY_SUMMARY = QStringLiteral("color: #999; padding: 20px;");

// THREE_RECORDS' first and last record as they are written back.
const char FIRST[] = R"(  {
    "date": "2026-03-01",
    "time": "10:00",
    "naked_right": "4.9",
    "naked_left": "5.0",
    "sphere_right": "-0.25",
    "sphere_left": "0.00",
    "axl_right": "23.01",
    "axl_left": "22.98",
    "id": "3"
  })";
const char LAST[] = R"(  {
    "date": "2025-12-01",
    "time": "16:45",
    "naked_right": "5.0",
    "naked_left": "5.0",
    "sphere_right": "+0.25",
    "sphere_left": "+0.25",
    "id": "1"
  })";

// The middle record after edit_the_middle_record: every key the form knows,
// in its order, the unknown one gone.
QString middle_edited()
{
    return form_record({{"date", "2026-05-20"}, {"time", "08:30"}, {"naked_right", "5.1"}, {"naked_left", "4.7"},
                        {"sphere_right", "-0.50"}, {"sphere_left", "-1.00"}, {"axl_right", "23.20"},
                        {"axl_left", "23.40"}, {"id", "2"}});
}

// A record entered with only date, time (08:00) and naked_right typed.
QString entered(const char* date, const char* naked_right, const char* id)
{
    return form_record({{"date", date}, {"time", "08:00"}, {"naked_right", naked_right}, {"id", id}});
}

void click_in_row(const MainWindow& window, int row, const QString& caption)
{
    QPushButton* button = history_row_button(window, row, caption);
    QVERIFY2(button, qPrintable(caption));
    QTest::mouseClick(button, Qt::LeftButton);
}

const QList<QStringList> THREE_ROWS = {
    row_cells("2026-03-01", "10:00", "4.9/5.0", "-0.25/0.00", "23.01/22.98"),
    row_cells("2026-05-20", "08:30", "4.8/4.7", "-0.50/-0.75", "23.20/23.15"),
    row_cells("2025-12-01", "16:45", "5.0/5.0", "+0.25/+0.25", "-/-"),
};

// The edit every edit test makes to the middle record of THREE_RECORDS.
void edit_the_middle_record(RecordDialog* dialog)
{
    retype(dialog->naked_right, QStringLiteral("5.1"));
    retype(dialog->sphere_left, QStringLiteral("-1.00"));
    show_tab(dialog->record_tabs, 1);
    retype(dialog->axl_left, QStringLiteral("23.40"));
}

// A window on the history tab over two children, the first with THREE_RECORDS.
struct HistoryFixture : TwoChildrenWindow {
    HistoryFixture()
        : TwoChildrenWindow(THREE_RECORDS, RECORDS_B)
        , summary_at_start(window->last_record_label->text())
    {
    }

    const QString summary_at_start;
};

// records_a.json as changed behind the program's back: a refresh would show it.
const QByteArray CHANGED_A = R"([{"date":"2027-01-01","id":"9"}])";

// After a change that was not made or not stored: records_a.json holds
// `file`, and the table and the summary show what they showed at the start.
void check_left_as_it_was(const HistoryFixture& fixture, const QByteArray& file)
{
    QCOMPARE(fixture.dir.read("records_a.json"), file);
    QCOMPARE(table_rows(fixture.window->history_table), THREE_ROWS);
    QCOMPARE(fixture.window->last_record_label->text(), fixture.summary_at_start);
}

} // namespace

class TestHistoryTab : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void the_tab_as_laid_out()
    {
        TempDataDir dir;
        MainWindow window;
        QWidget* row_end = nullptr;
        check_selector_tab(window.history_tab, window.history_child_combo, 2, row_end);
        QVERIFY(row_end);
        auto* add = qobject_cast<QPushButton*>(row_end);
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("+ 添加记录"));
        QCOMPARE(window.history_tab->layout()->itemAt(1)->widget(), window.history_table);
    }

    void the_table_as_built()
    {
        HistoryFixture fixture;
        const QTableWidget* table = fixture.window->history_table;
        const QStringList captions = {QStringLiteral("日期"), QStringLiteral("时间"),
                                      QStringLiteral("裸眼视力(右/左)"), QStringLiteral("球镜(右/左)"),
                                      QStringLiteral("眼轴(右/左)"), QStringLiteral("操作")};
        QCOMPARE(table->columnCount(), 6);
        for (int column = 0; column < 6; ++column)
            QCOMPARE(table->horizontalHeaderItem(column)->text(), captions[column]);
        // 200 x 50 unless the two buttons need more (test_on_screen measures them).
        QVERIFY(table->columnWidth(5) >= 200);
        QVERIFY(table->verticalHeader()->defaultSectionSize() >= 50);
        QCOMPARE(table->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->rowHeight(row), table->verticalHeader()->defaultSectionSize());
            for (int column = 0; column < 5; ++column)
                QCOMPARE(table->item(row, column)->flags(), QTableWidgetItem().flags());
        }
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);

        const QRect cell = table->visualRect(table->model()->index(1, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QVERIFY(table->selectionModel()->isRowSelected(1, QModelIndex()));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
    }

    void typing_into_a_cell_stores_nothing()
    {
        HistoryFixture fixture;
        QTableWidget* table = fixture.window->history_table;
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
        const QRect cell = table->visualRect(table->model()->index(0, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::keyClick(table, Qt::Key_F2);
        QVERIFY(!table->viewport()->findChild<QLineEdit*>());
        QTest::keyClicks(table, QStringLiteral("1.0/1.0"));
        QTest::keyClick(table, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("4.9/5.0"));
        QCOMPARE(fixture.dir.read("records_a.json"), THREE_RECORDS);
    }

    void cells_show_what_the_record_holds_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("complete") << QByteArray(R"({"date":"2026-03-01","time":"10:00","naked_right":"4.9","naked_left":"5.0","sphere_right":"-0.25","sphere_left":"+0.50","axl_right":"23.01","axl_left":"22.98","id":"1"})")
                                  << row_cells("2026-03-01", "10:00", "4.9/5.0", "-0.25/+0.50", "23.01/22.98");
        QTest::newRow("axial length missing") << QByteArray(R"({"date":"2026-03-01","time":"10:00","naked_right":"4.9","naked_left":"5.0","sphere_right":"-0.25","sphere_left":"+0.50","id":"1"})")
                                              << row_cells("2026-03-01", "10:00", "4.9/5.0", "-0.25/+0.50", "-/-");
        QTest::newRow("axial length empty") << QByteArray(R"({"date":"2026-03-01","time":"10:00","naked_right":"4.9","naked_left":"5.0","sphere_right":"-0.25","sphere_left":"+0.50","axl_right":"","axl_left":"","id":"1"})")
                                            << row_cells("2026-03-01", "10:00", "4.9/5.0", "-0.25/+0.50", "/");
        QTest::newRow("one eye missing, one empty") << QByteArray(R"({"date":"2026-03-01","time":"10:00","naked_right":"4.9","sphere_left":"","axl_right":"","id":"1"})")
                                                    << row_cells("2026-03-01", "10:00", "4.9/-", "-/", "/-");
        QTest::newRow("date and time missing") << QByteArray(R"({"naked_right":"4.9","naked_left":"5.0","id":"1"})")
                                               << row_cells("", "", "4.9/5.0", "-/-", "-/-");
        QTest::newRow("date and time empty") << QByteArray(R"({"date":"","time":"","id":"1"})")
                                             << row_cells("", "", "-/-", "-/-", "-/-");
        QTest::newRow("texts as typed") << QByteArray(R"({"date":"昨天","time":"9点","naked_right":" 4.9 ","naked_left":"好","id":"1"})")
                                        << row_cells("昨天", "9点", " 4.9 /好", "-/-", "-/-");
        QTest::newRow("numbers in a hand-edited file") << QByteArray(R"({"date":"2026-03-01","naked_right":4.6,"naked_left":5,"id":"1"})")
                                                       << row_cells("2026-03-01", "", "4.6/5", "-/-", "-/-");
    }
    void cells_show_what_the_record_holds()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, shown);
        TempDataDir dir;
        dir.write("children.json", TWO_CHILDREN);
        dir.write("records_a.json", "[" + record + "]");
        MainWindow window;
        QCOMPARE(table_rows(window.history_table), QList<QStringList>{shown});
        QVERIFY(window.history_table->cellWidget(0, 5));
    }

    void rows_follow_the_file_order()
    {
        HistoryFixture fixture;
        QCOMPARE(table_rows(fixture.window->history_table), THREE_ROWS);
    }

    void every_row_has_an_edit_and_a_delete_button()
    {
        HistoryFixture fixture;
        const MainWindow& window = *fixture.window;
        // The minimum of 70 x 36 is widened by the sheet: its min-width (70)
        // counts without the padding (2 x 20), so 110 wide.
        const QSize minimum(110, 36);
        const QString sheet = QStringLiteral(
            "QPushButton { background-color: %1; color: white; padding: 8px 20px; font-size: 16px; "
            "font-weight: bold; border-radius: 6px; min-width: 70px; }");
        QCOMPARE(window.history_table->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QWidget* actions = window.history_table->cellWidget(row, 5);
            QVERIFY(actions);
            auto* layout = qobject_cast<QHBoxLayout*>(actions->layout());
            QVERIFY(layout);
            QCOMPARE(layout->contentsMargins(), QMargins(5, 5, 5, 5));
            QCOMPARE(layout->spacing(), 10);
            QCOMPARE(layout->count(), 2);
            auto* edit = qobject_cast<QPushButton*>(layout->itemAt(0)->widget());
            auto* remove = qobject_cast<QPushButton*>(layout->itemAt(1)->widget());
            QVERIFY(edit && remove);
            QCOMPARE(edit->text(), QStringLiteral("编辑"));
            QCOMPARE(remove->text(), QStringLiteral("删除"));
            QCOMPARE(edit->minimumSize(), minimum);
            QCOMPARE(remove->minimumSize(), minimum);
            QCOMPARE(edit->styleSheet(), sheet.arg(QStringLiteral("#4A90E2")));
            QCOMPARE(remove->styleSheet(), sheet.arg(QStringLiteral("#e74c3c")));
        }
    }

    void records_entered_on_the_tab_appear_at_the_top()
    {
        TwoChildrenWindow fixture(QByteArray(), QByteArray(), 3);
        MainWindow& window = *fixture.window;
        QCOMPARE(window.history_table->rowCount(), 0);

        const auto enter = [&window](const char* moment, const char* date, const char* naked) {
            freeze_clock(moment);
            const auto form = answer_record_form([date, naked](RecordDialog* dialog) {
                type_digits(dialog->date_input, date);
                type_digits(dialog->time_input, "0800");
                retype(dialog->naked_right, QString::fromLatin1(naked));
            }, Ending::submit);
            click(window.history_tab, QStringLiteral("+ 添加记录"));
            return form->box && form->box->shown;
        };
        QVERIFY(enter("2026-06-01 12:00:00", "20260601", "4.5"));
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{row_cells("2026-06-01", "08:00", "4.5/", "/", "/")}));
        QVERIFY(enter("2026-06-02 12:00:00", "20250101", "4.6"));
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{row_cells("2025-01-01", "08:00", "4.6/", "/", "/"),
                                                                       row_cells("2026-06-01", "08:00", "4.5/", "/", "/")}));
        QCOMPARE(fixture.dir.read("records_a.json"), records_file({entered("2025-01-01", "4.6", "20260602120000"),
                                                                   entered("2026-06-01", "4.5", "20260601120000")}));
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-06-01", "安安", "右4.5 / 左", "右 / 左"));
    }

    void an_edit_keeps_the_row_in_place()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        const QString analysis_before = analysis_shown(window);
        auto opened = std::make_shared<QStringList>();
        const auto form = answer_record_form([opened](RecordDialog* dialog) {
            *opened << dialog->date_input->date().toString(QStringLiteral("yyyy-MM-dd"))
                    << dialog->time_input->time().toString(QStringLiteral("HH:mm")) << dialog->naked_right->text()
                    << dialog->axl_left->text() << dialog->correction_combo->currentText();
            edit_the_middle_record(dialog);
        }, Ending::submit);
        click_in_row(window, 1, QStringLiteral("编辑"));
        QVERIFY(form->shown);
        QVERIFY(form->active);
        QCOMPARE(form->title, QStringLiteral("修改检查数据"));
        QCOMPARE(form->child_id, QStringLiteral("a"));
        QCOMPARE(*opened, (QStringList{QStringLiteral("2026-05-20"), QStringLiteral("08:30"), QStringLiteral("4.8"),
                                       QStringLiteral("23.15"), QStringLiteral("请选择矫正方式")}));
        QVERIFY(form->box->shown);
        QCOMPARE(form->box->title, QStringLiteral("成功"));
        QVERIFY(!form->open_after_submit);

        QCOMPARE(fixture.dir.read("records_a.json"), records_file({FIRST, middle_edited(), LAST}));
        QCOMPARE(fixture.dir.read("records_b.json"), RECORDS_B);
        QCOMPARE(table_rows(window.history_table),
                 (QList<QStringList>{THREE_ROWS[0], row_cells("2026-05-20", "08:30", "5.1/4.7", "-0.50/-1.00", "23.20/23.40"),
                                     THREE_ROWS[2]}));
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-05-20", "安安", "右5.1 / 左4.7", "右-0.50 / 左-1.00"));
        QCOMPARE(analysis_shown(window), analysis_before);
    }

    void an_edit_not_saved_changes_and_refreshes_nothing_data()
    {
        add_unsaved_ending_rows();
    }
    void an_edit_not_saved_changes_and_refreshes_nothing()
    {
        QFETCH(int, ending);
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        fixture.dir.write("records_a.json", CHANGED_A);
        const auto form = answer_record_form(edit_the_middle_record, Ending(ending));
        const auto later = ModalAnswerer::watch_next_modal();
        click_in_row(window, 1, QStringLiteral("编辑"));
        QVERIFY(form->shown);
        QVERIFY(!later->shown);
        check_left_as_it_was(fixture, CHANGED_A);
    }

    void a_delete_not_confirmed_deletes_and_refreshes_nothing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No") << int(QMessageBox::No);
        QTest::newRow("box closed") << int(QMessageBox::NoButton);
    }
    void a_delete_not_confirmed_deletes_and_refreshes_nothing()
    {
        QFETCH(int, answer);
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        fixture.dir.write("records_a.json", CHANGED_A);
        const auto question = ModalAnswerer::answer_box(QMessageBox::StandardButton(answer));
        const auto later = ModalAnswerer::watch_next_modal();
        click_in_row(window, 1, QStringLiteral("删除"));
        QVERIFY(question->shown);
        QCOMPARE(question->title, QStringLiteral("确认"));
        QCOMPARE(question->text, QStringLiteral("确定要删除这条记录吗？"));
        QCOMPARE(question->icon, QMessageBox::Question);
        QCOMPARE(question->buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(!later->shown);
        check_left_as_it_was(fixture, CHANGED_A);
    }

    void a_confirmed_delete_refreshes_the_table_and_the_summary()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        const QString analysis_before = analysis_shown(window);
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-05-20", "安安", "右4.8 / 左4.7", "右-0.50 / 左-0.75"));
        // The other child's records go behind the program's back, so that the
        // last delete leaves no record at all.
        fixture.dir.write("records_b.json", "[]");
        auto question = ModalAnswerer::answer_box(QMessageBox::Yes);
        click_in_row(window, 1, QStringLiteral("删除"));
        QVERIFY(question->shown);
        QCOMPARE(fixture.dir.read("records_a.json"), records_file({FIRST, LAST}));
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{THREE_ROWS[0], THREE_ROWS[2]}));
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-03-01", "安安", "右4.9 / 左5.0", "右-0.25 / 左0.00"));
        QCOMPARE(analysis_shown(window), analysis_before);

        for (int left = 2; left > 0; --left) {
            question = ModalAnswerer::answer_box(QMessageBox::Yes);
            click_in_row(window, 0, QStringLiteral("删除"));
            QVERIFY(question->shown);
            QCOMPARE(window.history_table->rowCount(), left - 1);
        }
        QCOMPARE(fixture.dir.read("records_a.json"), QByteArray("[]"));
        QCOMPARE(window.last_record_label->text(), QStringLiteral("暂无检查记录"));
        QCOMPARE(window.last_record_label->styleSheet(), GREY_SUMMARY);
    }

    void the_table_follows_the_chosen_child()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("安安"));
        choose(window.history_child_combo, 1);
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{row_cells("2026-01-05", "09:00", "4.7/4.8", "-/-", "-/-")}));
        fixture.dir.write("records_b.json", "[]");
        QTest::keyClick(window.history_child_combo, Qt::Key_Up);
        QCOMPARE(table_rows(window.history_table), THREE_ROWS);
        QTest::keyClick(window.history_child_combo, Qt::Key_Down);
        QCOMPARE(window.history_table->rowCount(), 0);
        QCOMPARE(window.history_table->columnCount(), 6);
        QCOMPARE(window.history_table->horizontalHeaderItem(0)->text(), QStringLiteral("日期"));
    }

    // The second of two children called 王小明: the tab shows his records,
    // and editing or deleting one changes his file alone.
    void of_two_children_with_one_name_each_shows_and_changes_its_own_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("an edit") << true;
        QTest::newRow("a delete") << false;
    }
    void of_two_children_with_one_name_each_shows_and_changes_its_own()
    {
        QFETCH(bool, edit);
        TempDataDir dir;
        dir.write("children.json", TWO_OF_ONE_NAME);
        dir.write("records_w1.json", RECORDS_B);
        dir.write("records_w2.json", THREE_RECORDS);
        MainWindow window;
        window.show();
        show_tab(window.tabs, 3);
        QCOMPARE(combo_entries(window.history_child_combo), (QStringList{FIRST_OF_ONE_NAME, SECOND_OF_ONE_NAME}));
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{row_cells("2026-01-05", "09:00", "4.7/4.8", "-/-", "-/-")}));
        choose(window.history_child_combo, 1);
        QCOMPARE(window.history_child_combo->currentText(), SECOND_OF_ONE_NAME);
        QCOMPARE(table_rows(window.history_table), THREE_ROWS);

        if (edit) {
            const auto form = answer_record_form(edit_the_middle_record, Ending::submit);
            click_in_row(window, 1, QStringLiteral("编辑"));
            QCOMPARE(form->child_id, QStringLiteral("w2"));
            QCOMPARE(dir.read("records_w2.json"), records_file({FIRST, middle_edited(), LAST}));
            QCOMPARE(table_rows(window.history_table),
                     (QList<QStringList>{THREE_ROWS[0], row_cells("2026-05-20", "08:30", "5.1/4.7", "-0.50/-1.00", "23.20/23.40"),
                                         THREE_ROWS[2]}));
        } else {
            const auto question = ModalAnswerer::answer_box(QMessageBox::Yes);
            click_in_row(window, 1, QStringLiteral("删除"));
            QVERIFY(question->shown);
            QCOMPARE(dir.read("records_w2.json"), records_file({FIRST, LAST}));
            QCOMPARE(table_rows(window.history_table), (QList<QStringList>{THREE_ROWS[0], THREE_ROWS[2]}));
        }
        QCOMPARE(window.history_child_combo->currentText(), SECOND_OF_ONE_NAME);
        QCOMPARE(dir.read("records_w1.json"), RECORDS_B);
        QCOMPARE(dir.read("children.json"), TWO_OF_ONE_NAME);
    }

    void a_child_without_a_records_file_shows_an_empty_table()
    {
        TwoChildrenWindow fixture(THREE_RECORDS, QByteArray());
        MainWindow& window = *fixture.window;
        choose(window.history_child_combo, 1);
        QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("贝贝"));
        QCOMPARE(window.history_table->rowCount(), 0);
        QVERIFY(!fixture.dir.exists("records_b.json"));
    }

    void a_refresh_of_the_children_returns_to_the_first_child()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        choose(window.history_child_combo, 1);
        fixture.dir.write("records_a.json", R"([{"date":"2026-09-09","id":"9"}])");
        show_tab(window.tabs, 1);
        ModalAnswerer::on_next_modal([](QWidget* modal) {
            QTest::mouseClick(button_with_text(modal, QStringLiteral("保存")), Qt::LeftButton);
        });
        QLayoutItem* second_card = window.children_container_layout->itemAt(1);
        QVERIFY(second_card && second_card->widget());
        click(second_card->widget(), QStringLiteral("编辑"));
        QCOMPARE(window.history_child_combo->currentIndex(), 0);
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{row_cells("2026-09-09", "", "-/-", "-/-", "-/-")}));
    }

    void deleting_the_last_child_empties_selector_and_table()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"安安","gender":"男"}])");
        dir.write("records_a.json", THREE_RECORDS);
        MainWindow window;
        window.show();
        show_tab(window.tabs, 1);
        QCOMPARE(window.history_table->rowCount(), 3);
        const auto question = ModalAnswerer::answer_box(QMessageBox::Yes);
        QLayoutItem* card = window.children_container_layout->itemAt(0);
        QVERIFY(card && card->widget());
        click(card->widget(), QStringLiteral("删除"));
        QVERIFY(question->shown);
        QCOMPARE(window.history_child_combo->count(), 0);
        QCOMPARE(window.history_table->rowCount(), 0);
        QCOMPARE(dir.read("children.json"), QByteArray("[]"));
    }

    void adding_a_child_to_an_empty_registry_fills_the_table_data()
    {
        QTest::addColumn<bool>("registered_meanwhile");
        QTest::newRow("the new child") << false;
        QTest::newRow("a child registered meanwhile comes first") << true;
    }
    void adding_a_child_to_an_empty_registry_fills_the_table()
    {
        QFETCH(bool, registered_meanwhile);
        TempDataDir dir;
        dir.write("records_b.json", RECORDS_B);
        MainWindow window;
        window.show();
        show_tab(window.tabs, 1);
        QCOMPARE(window.history_child_combo->count(), 0);
        freeze_clock("2026-12-24 10:11:12");
        const QByteArray registry = R"([{"id":"b","name":"贝贝","gender":"女"}])";
        ModalAnswerer::on_next_modal([&dir, registry, registered_meanwhile](QWidget* modal) {
            auto* dialog = qobject_cast<AddChildDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            type_text(dialog->name_input, QStringLiteral("新新"));
            // Written by hand while the form is open; the refresh must show it.
            if (registered_meanwhile)
                dir.write("children.json", registry);
            QTest::mouseClick(button_with_text(dialog, QStringLiteral("保存")), Qt::LeftButton);
        });
        click(window.children_tab, QStringLiteral("+ 添加孩子"));
        if (!registered_meanwhile) {
            QCOMPARE(window.history_child_combo->count(), 1);
            QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("新新"));
            QCOMPARE(window.history_table->rowCount(), 0);
            QVERIFY(!dir.exists("records_20261224101112.json"));
            return;
        }
        QCOMPARE(window.history_child_combo->count(), 2);
        QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("贝贝"));
        QCOMPARE(table_rows(window.history_table), (QList<QStringList>{row_cells("2026-01-05", "09:00", "4.7/4.8", "-/-", "-/-")}));
        show_tab(window.tabs, 3);
        choose(window.history_child_combo, 1);
        QCOMPARE(window.history_child_combo->currentText(), QStringLiteral("新新"));
        QCOMPARE(window.history_table->rowCount(), 0);
    }

    void a_damaged_records_file_on_choosing_a_child_is_reported()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        const QByteArray damaged = R"([{"date":"2026-01-05","id":"b1"})";
        fixture.dir.write("records_b.json", damaged);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto later = ModalAnswerer::watch_next_modal();
        choose(window.history_child_combo, 1);
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(box->text.contains(fixture.dir.native_file("records_b.json")), qPrintable(box->text));
        QVERIFY(!later->shown);
        QCOMPARE(table_rows(window.history_table), THREE_ROWS);
        QCOMPARE(fixture.dir.read("records_b.json"), damaged);
    }

    void an_edit_onto_a_damaged_file_keeps_the_form_and_the_file()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        const QByteArray damaged = THREE_RECORDS.left(THREE_RECORDS.size() - 1);
        fixture.dir.write("records_a.json", damaged);
        const auto form = answer_record_form(edit_the_middle_record, Ending::submit_then_cancel);
        const auto later = ModalAnswerer::watch_next_modal();
        click_in_row(window, 1, QStringLiteral("编辑"));
        QVERIFY(form->box->shown);
        QCOMPARE(form->box->title, QStringLiteral("错误"));
        QVERIFY2(form->box->text.startsWith(QStringLiteral("保存失败: ")), qPrintable(form->box->text));
        QVERIFY2(form->box->text.contains(fixture.dir.native_file("records_a.json")), qPrintable(form->box->text));
        QVERIFY(form->open_after_submit);
        QCOMPARE(form->naked_right_after_submit, QStringLiteral("5.1"));
        QVERIFY(!later->shown);
        check_left_as_it_was(fixture, damaged);
    }

    void a_damaged_registry_after_an_edit_is_reported_once_and_the_table_left()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        const QByteArray damaged = R"([{"id":"a","name":"安安",)";
        TempDataDir& dir = fixture.dir;
        const auto form = answer_record_form([&dir, damaged](RecordDialog* dialog) {
            edit_the_middle_record(dialog);
            dir.write("children.json", damaged);
        }, Ending::submit);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto later = ModalAnswerer::watch_next_modal();
        click_in_row(window, 1, QStringLiteral("编辑"));
        QVERIFY(form->box->shown);
        QCOMPARE(form->box->title, QStringLiteral("成功"));
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->text.count(dir.native_file("children.json")), 1);
        QVERIFY(!later->shown);
        QCOMPARE(dir.read("records_a.json"), records_file({FIRST, middle_edited(), LAST}));
        QCOMPARE(dir.read("children.json"), damaged);
        QCOMPARE(table_rows(window.history_table), THREE_ROWS);
    }

    void a_delete_from_a_damaged_file_is_reported_and_loses_nothing()
    {
        HistoryFixture fixture;
        MainWindow& window = *fixture.window;
        const QByteArray damaged = THREE_RECORDS + ",";
        fixture.dir.write("records_a.json", damaged);
        const auto question = ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto later = ModalAnswerer::watch_next_modal();
        click_in_row(window, 1, QStringLiteral("删除"));
        QVERIFY(question->shown);
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(box->text.startsWith(QStringLiteral("删除记录失败: ")), qPrintable(box->text));
        QCOMPARE(box->text.count(fixture.dir.native_file("records_a.json")), 1);
        QVERIFY(!later->shown);
        check_left_as_it_was(fixture, damaged);
    }
};

QTEST_MAIN(TestHistoryTab)
#include "test_history_tab.moc"
