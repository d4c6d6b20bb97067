// The examination record form, driven through its widgets as a parent would
// fill it in; what it leaves in the records file is checked byte for byte.
#include "dialogs/record_dialog.h"
#include "store/clock.h"
#include "store/record_manager.h"
#include "support/clock_sources.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "support/typing.h"
#include "support/widget_lookup.h"
#include "ui/plain_message_box.h"
#include "ui/window_fit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

#include <memory>
#include <utility>

namespace {

const QString CHILD = QStringLiteral("20250101080000");
const QString RECORDS = QStringLiteral("records_20250101080000.json");
const QString NOT_CHOSEN = QStringLiteral("请选择矫正方式");
// The frozen moment at which the tests that check the form's own date and
// time open it: a minute before midnight, with seconds the form does not show.
const char* const OPENING_MOMENT = "2030-06-15 23:59:58";
const QString OPENED_DATE = QStringLiteral("2030-06-15");
const QString OPENED_TIME = QStringLiteral("23:59");
// The title of a box the test opens itself, to use up an answerer still waiting.
const QString SENTINEL = QStringLiteral("sentinel");

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Types as a person would: ASCII on the keyboard, a line feed as Return, and
// everything else committed by an input method, which is how Chinese arrives.
void type_into(QWidget* widget, const QString& text)
{
    const auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    QTest::mouseClick(area ? area->viewport() : widget, Qt::LeftButton);
    QString composed;
    const auto commit = [widget, &composed]() {
        if (composed.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(composed);
        QApplication::sendEvent(widget, &event);
        composed.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            commit();
            QTest::keyClick(widget, Qt::Key_Return);
        } else if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            commit();
            QTest::keyClick(widget, c.toLatin1());
        } else {
            composed += c;
        }
    }
    commit();
}

QGroupBox* group(const QWidget& dialog, const QString& title)
{
    for (QGroupBox* candidate : dialog.findChildren<QGroupBox*>()) {
        if (candidate->title() == title)
            return candidate;
    }
    return nullptr;
}

QLabel* label(const QWidget& parent, const QString& text)
{
    for (QLabel* candidate : parent.findChildren<QLabel*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

struct Cell {
    int row = -1;
    int column = -1;
    int row_span = 0;
    int column_span = 0;
    bool operator==(const Cell& other) const
    {
        return row == other.row && column == other.column && row_span == other.row_span
            && column_span == other.column_span;
    }
};

char* toString(const Cell& cell)
{
    return QTest::toString(QStringLiteral("row %1 col %2 span %3x%4")
                               .arg(cell.row)
                               .arg(cell.column)
                               .arg(cell.row_span)
                               .arg(cell.column_span));
}

Cell cell_of(QGridLayout* grid, QWidget* widget)
{
    Cell cell;
    const int index = grid && widget ? grid->indexOf(widget) : -1;
    if (index >= 0)
        grid->getItemPosition(index, &cell.row, &cell.column, &cell.row_span, &cell.column_span);
    return cell;
}

using TextField = QLineEdit* RecordDialog::*;

// The test's own account of which input holds which key.
const std::pair<const char*, TextField> TEXT_FIELDS[] = {
    {"location", &RecordDialog::location_input},   {"doctor", &RecordDialog::doctor_input},
    {"naked_right", &RecordDialog::naked_right},   {"naked_left", &RecordDialog::naked_left},
    {"corrected_right", &RecordDialog::corrected_right}, {"corrected_left", &RecordDialog::corrected_left},
    {"sphere_right", &RecordDialog::sphere_right}, {"sphere_left", &RecordDialog::sphere_left},
    {"cylinder_right", &RecordDialog::cylinder_right}, {"cylinder_left", &RecordDialog::cylinder_left},
    {"axis_right", &RecordDialog::axis_right},     {"axis_left", &RecordDialog::axis_left},
    {"iop_right", &RecordDialog::iop_right},       {"iop_left", &RecordDialog::iop_left},
    {"pd", &RecordDialog::pd_input},               {"axl_right", &RecordDialog::axl_right},
    {"axl_left", &RecordDialog::axl_left},         {"k1_right", &RecordDialog::k1_right},
    {"k1_left", &RecordDialog::k1_left},           {"k2_right", &RecordDialog::k2_right},
    {"k2_left", &RecordDialog::k2_left},           {"delta_k_right", &RecordDialog::delta_k_right},
    {"delta_k_left", &RecordDialog::delta_k_left}, {"wtw_right", &RecordDialog::wtw_right},
    {"wtw_left", &RecordDialog::wtw_left},         {"pd_bio_right", &RecordDialog::pd_bio_right},
    {"pd_bio_left", &RecordDialog::pd_bio_left},   {"cct_right", &RecordDialog::cct_right},
    {"cct_left", &RecordDialog::cct_left},         {"rt_right", &RecordDialog::rt_right},
    {"rt_left", &RecordDialog::rt_left},
};

QLineEdit* text_field(RecordDialog& dialog, const QString& key)
{
    for (const auto& field : TEXT_FIELDS) {
        if (key == QLatin1String(field.first))
            return dialog.*field.second;
    }
    return nullptr;
}

// What the message boxes of one submit showed: the first is answered with OK,
// and whatever comes after it is caught by `next` (the sentinel when nothing did).
struct Boxes {
    std::shared_ptr<SeenBox> first = std::make_shared<SeenBox>();
    // Whether the first box sat over a window that was still open.
    std::shared_ptr<bool> over_open_window = std::make_shared<bool>(false);
    std::shared_ptr<std::shared_ptr<SeenBox>> next = std::make_shared<std::shared_ptr<SeenBox>>();
};

Boxes answer_boxes()
{
    Boxes boxes;
    ModalAnswerer::on_next_modal([first = boxes.first, next = boxes.next, over = boxes.over_open_window](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        *first = SeenBox::of(*box);
        *over = box->parentWidget() && box->parentWidget()->isVisible();
        // Started while this box is open, so it waits for the one after it.
        if (first->title != SENTINEL)
            *next = ModalAnswerer::answer_box(QMessageBox::Ok);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->close();
    });
    return boxes;
}

// Opens a box of our own for whichever answerer still waits, so none is left
// to answer a later test's boxes; returns what came after the first box.
SeenBox after_first(const Boxes& boxes)
{
    const std::shared_ptr<SeenBox> waiting = boxes.first->shown ? *boxes.next : boxes.first;
    if (waiting && !waiting->shown)
        QMessageBox::information(nullptr, SENTINEL, SENTINEL);
    return *boxes.next ? **boxes.next : SeenBox();
}

void submit(RecordDialog& dialog)
{
    QTest::mouseClick(button_with_text(&dialog, QStringLiteral("提交")), Qt::LeftButton);
}

// Every field typed, as the first test enters it.
QString full_record()
{
    return form_record({
        {"date", "2025-09-01"},      {"time", "09:30"},           {"location", "市儿童医院 眼科 "},
        {"doctor", "王医生"},        {"correction_method", "角膜塑形镜"},
        {"naked_right", "4.6"},      {"naked_left", "4.8 "},      {"corrected_right", "5.0"},
        {"corrected_left", "5.1"},   {"sphere_right", "-1.25"},   {"sphere_left", "+0.50"},
        {"cylinder_right", "-0.50"}, {"cylinder_left", "-0.75"},  {"axis_right", "180"},
        {"axis_left", "5"},          {"iop_right", "15"},         {"iop_left", "16 mmHg"},
        {"pd", "62"},                {"axl_right", "24.35"},      {"axl_left", "24.10"},
        {"k1_right", "42.50"},       {"k1_left", "42.75"},        {"k2_right", "43.25"},
        {"k2_left", "43.40"},        {"delta_k_right", "0.75"},   {"delta_k_left", "0.65"},
        {"wtw_right", "11.8"},       {"wtw_left", "11.9"},        {"pd_bio_right", "3.5"},
        {"pd_bio_left", "3.6"},      {"cct_right", "540"},        {"cct_left", "538"},
        {"rt_right", "250"},         {"rt_left", "偏薄"},
        {"notes", R"(眼轴增长较快\n三个月后复查\n注意户外活动)"},
        {"id", "20250901093000"},
    });
}

} // namespace

class TestRecordDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void full_record_typed_into_every_field_is_stored_as_typed();
    void a_second_record_goes_to_the_front();
    void untouched_new_form_stores_the_moment_it_was_opened();
    void editing_keeps_id_and_position_and_drops_unknown_keys();
    void unchanged_full_record_is_written_back_as_it_was();
    void load_falls_back_on_unusable_values_data();
    void load_falls_back_on_unusable_values();
    void store_failure_keeps_the_dialog_and_its_input_data();
    void store_failure_keeps_the_dialog_and_its_input();
    void leaving_without_submitting_stores_nothing_data();
    void leaving_without_submitting_stores_nothing();
    void enter_moves_on_as_tab_does_data();
    void enter_moves_on_as_tab_does();
    void submitted_by_a_click_space_or_ctrl_enter_data();
    void submitted_by_a_click_space_or_ctrl_enter();
    void leaving_a_changed_form_asks_first_data();
    void leaving_a_changed_form_asks_first();
    void an_untouched_form_closes_at_once_data();
    void an_untouched_form_closes_at_once();

    void title_tells_new_from_edit_data();
    void title_tells_new_from_edit();
    void width_is_fixed_and_height_bounded();
    void pages_hold_their_groups_in_order();
    void common_group_cells();
    void pair_rows_sit_in_their_grid_cells_data();
    void pair_rows_sit_in_their_grid_cells();
    void placeholders_data();
    void placeholders();
    void correction_entries_first_selected();
    void notes_and_explanation();
    void button_row();
};

namespace {

// Fills the form the way the first test does and submits it.
void enter_full_record(RecordDialog& dialog)
{
    type_digits(dialog.date_input, "20250901");
    type_digits(dialog.time_input, "0930");
    type_into(dialog.location_input, s("市儿童医院 眼科 "));
    type_into(dialog.doctor_input, s("王医生"));
    choose(dialog.correction_combo, 3);
    const std::pair<TextField, const char*> first_page[] = {
        {&RecordDialog::naked_right, "4.6"},       {&RecordDialog::naked_left, "4.8 "},
        {&RecordDialog::corrected_right, "5.0"},   {&RecordDialog::corrected_left, "5.1"},
        {&RecordDialog::sphere_right, "-1.25"},    {&RecordDialog::sphere_left, "+0.50"},
        {&RecordDialog::cylinder_right, "-0.50"},  {&RecordDialog::cylinder_left, "-0.75"},
        {&RecordDialog::axis_right, "180"},        {&RecordDialog::axis_left, "5"},
        {&RecordDialog::iop_right, "15"},          {&RecordDialog::iop_left, "16 mmHg"},
        {&RecordDialog::pd_input, "62"},
    };
    for (const auto& field : first_page)
        type_into(dialog.*field.first, s(field.second));
    show_tab(dialog.record_tabs, 1);
    const std::pair<TextField, const char*> second_page[] = {
        {&RecordDialog::axl_right, "24.35"},     {&RecordDialog::axl_left, "24.10"},
        {&RecordDialog::k1_right, "42.50"},      {&RecordDialog::k1_left, "42.75"},
        {&RecordDialog::k2_right, "43.25"},      {&RecordDialog::k2_left, "43.40"},
        {&RecordDialog::delta_k_right, "0.75"},  {&RecordDialog::delta_k_left, "0.65"},
        {&RecordDialog::wtw_right, "11.8"},      {&RecordDialog::wtw_left, "11.9"},
        {&RecordDialog::pd_bio_right, "3.5"},    {&RecordDialog::pd_bio_left, "3.6"},
        {&RecordDialog::cct_right, "540"},       {&RecordDialog::cct_left, "538"},
        {&RecordDialog::rt_right, "250"},        {&RecordDialog::rt_left, "偏薄"},
    };
    for (const auto& field : second_page)
        type_into(dialog.*field.first, s(field.second));
    type_into(dialog.notes_input, s("眼轴增长较快\n三个月后复查\n注意户外活动"));
}

} // namespace

void TestRecordDialog::full_record_typed_into_every_field_is_stored_as_typed()
{
    TempDataDir dir;
    freeze_clock("2025-09-01 09:30:00");
    RecordDialog dialog(nullptr, CHILD);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    enter_full_record(dialog);
    QCOMPARE(dialog.record_tabs->currentIndex(), 1);

    const Boxes boxes = answer_boxes();
    submit(dialog);
    const SeenBox after = after_first(boxes);

    QVERIFY(boxes.first->shown);
    QCOMPARE(boxes.first->title, s("成功"));
    QCOMPARE(boxes.first->text, s("记录保存成功！"));
    QCOMPARE(boxes.first->icon, QMessageBox::Information);
    QVERIFY(*boxes.over_open_window);
    QCOMPARE(after.title, SENTINEL);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dir.read(RECORDS), records_file({full_record()}));
}

void TestRecordDialog::a_second_record_goes_to_the_front()
{
    TempDataDir dir;
    freeze_clock("2025-09-01 09:30:00");
    {
        RecordDialog first(nullptr, CHILD);
        first.show();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        enter_full_record(first);
        const Boxes boxes = answer_boxes();
        submit(first);
        QCOMPARE(after_first(boxes).title, SENTINEL);
        QCOMPARE(boxes.first->title, s("成功"));
    }
    freeze_clock("2025-12-20 16:05:09");
    RecordDialog second(nullptr, CHILD);
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    type_digits(second.date_input, "20251220");
    type_digits(second.time_input, "1605");
    type_into(second.naked_right, s("4.5"));
    const Boxes boxes = answer_boxes();
    submit(second);
    QCOMPARE(after_first(boxes).title, SENTINEL);
    QCOMPARE(boxes.first->title, s("成功"));

    const QString front = form_record({{"date", s("2025-12-20")}, {"time", s("16:05")}, {"correction_method", NOT_CHOSEN},
                                       {"naked_right", s("4.5")}, {"id", s("20251220160509")}});
    QCOMPARE(dir.read(RECORDS), records_file({front, full_record()}));
}

void TestRecordDialog::untouched_new_form_stores_the_moment_it_was_opened()
{
    TempDataDir dir;
    freeze_clock(OPENING_MOMENT);
    RecordDialog dialog(nullptr, CHILD);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.date_input->text(), OPENED_DATE);
    QCOMPARE(dialog.time_input->text(), OPENED_TIME);

    const Boxes boxes = answer_boxes();
    submit(dialog);
    QCOMPARE(after_first(boxes).title, SENTINEL);
    QCOMPARE(boxes.first->title, s("成功"));
    QCOMPARE(dir.read(RECORDS), records_file({form_record({{"date", OPENED_DATE}, {"time", OPENED_TIME},
                                                           {"correction_method", NOT_CHOSEN}, {"naked_right", QString()},
                                                           {"id", s("20300615235958")}})}));
}

void TestRecordDialog::editing_keeps_id_and_position_and_drops_unknown_keys()
{
    TempDataDir dir;
    dir.write(RECORDS, R"([
  {
    "date": "2025-12-01",
    "id": "20251201100000"
  },
  {
    "date": "2025-10-01",
    "time": "08:15",
    "doctor": "张医生",
    "naked_right": "4.7",
    "extra": "旧版本字段",
    "id": "20251001081500"
  },
  {
    "date": "2025-08-01",
    "time": "07:00",
    "id": "20250801070000"
  }
])");
    RecordDialog dialog(nullptr, CHILD, RecordManager::get_records(CHILD).at(1));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.doctor_input->text(), s("张医生"));
    QCOMPARE(dialog.naked_right->text(), s("4.7"));
    type_into(dialog.naked_right, s(" 复查"));
    choose(dialog.correction_combo, 4);

    const Boxes boxes = answer_boxes();
    submit(dialog);
    QCOMPARE(after_first(boxes).title, SENTINEL);
    QCOMPARE(boxes.first->title, s("成功"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const QString middle = form_record({{"date", s("2025-10-01")}, {"time", s("08:15")}, {"doctor", s("张医生")},
                                        {"correction_method", s("未矫正")}, {"naked_right", s("4.7 复查")},
                                        {"id", s("20251001081500")}});
    QCOMPARE(dir.read(RECORDS), records_file({s(R"(  {
    "date": "2025-12-01",
    "id": "20251201100000"
  })"),
                                              middle, s(R"(  {
    "date": "2025-08-01",
    "time": "07:00",
    "id": "20250801070000"
  })")}));
}

void TestRecordDialog::unchanged_full_record_is_written_back_as_it_was()
{
    TempDataDir dir;
    const QByteArray file = records_file({full_record()});
    dir.write(RECORDS, file);
    RecordDialog dialog(nullptr, CHILD, RecordManager::get_records(CHILD).front());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(dialog.location_input->text(), s("市儿童医院 眼科 "));
    QCOMPARE(dialog.rt_left->text(), s("偏薄"));
    QCOMPARE(dialog.notes_input->toPlainText(), s("眼轴增长较快\n三个月后复查\n注意户外活动"));

    dir.write(RECORDS, "[\n  {\n    \"id\": \"20250901093000\"\n  }\n]");
    const Boxes boxes = answer_boxes();
    submit(dialog);
    QCOMPARE(after_first(boxes).title, SENTINEL);
    QCOMPARE(dir.read(RECORDS), file);
}

void TestRecordDialog::load_falls_back_on_unusable_values_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("naked");

    const QString glasses = s("框架眼镜");
    QTest::newRow("all usable") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "框架眼镜", "naked_right": "4.6", "id": "R1"})")
                                << s("2025-09-01") << s("07:45") << glasses << s("4.6");
    QTest::newRow("date missing") << QByteArray(R"({"time": "07:45", "correction_method": "框架眼镜", "naked_right": "4.6", "id": "R1"})")
                                  << OPENED_DATE << s("07:45") << glasses << s("4.6");
    QTest::newRow("date empty") << QByteArray(R"({"date": "", "time": "07:45", "correction_method": "框架眼镜", "id": "R1"})")
                                << OPENED_DATE << s("07:45") << glasses << QString();
    QTest::newRow("date not a day") << QByteArray(R"({"date": "2025-02-30", "time": "07:45", "correction_method": "框架眼镜", "id": "R1"})")
                                    << OPENED_DATE << s("07:45") << glasses << QString();
    QTest::newRow("date other form") << QByteArray(R"({"date": "2025/09/01", "time": "07:45", "correction_method": "框架眼镜", "id": "R1"})")
                                     << OPENED_DATE << s("07:45") << glasses << QString();
    QTest::newRow("time missing") << QByteArray(R"({"date": "2025-09-01", "correction_method": "框架眼镜", "id": "R1"})")
                                  << s("2025-09-01") << OPENED_TIME << glasses << QString();
    QTest::newRow("time empty") << QByteArray(R"({"date": "2025-09-01", "time": "", "correction_method": "框架眼镜", "id": "R1"})")
                                << s("2025-09-01") << OPENED_TIME << glasses << QString();
    QTest::newRow("time not a time") << QByteArray(R"({"date": "2025-09-01", "time": "上午", "correction_method": "框架眼镜", "id": "R1"})")
                                     << s("2025-09-01") << OPENED_TIME << glasses << QString();
    QTest::newRow("time past midnight") << QByteArray(R"({"date": "2025-09-01", "time": "24:10", "correction_method": "框架眼镜", "id": "R1"})")
                                        << s("2025-09-01") << OPENED_TIME << glasses << QString();
    QTest::newRow("method missing") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "id": "R1"})")
                                    << s("2025-09-01") << s("07:45") << NOT_CHOSEN << QString();
    QTest::newRow("method empty") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "", "id": "R1"})")
                                  << s("2025-09-01") << s("07:45") << NOT_CHOSEN << QString();
    QTest::newRow("method unknown") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "眼镜", "id": "R1"})")
                                    << s("2025-09-01") << s("07:45") << NOT_CHOSEN << QString();
    QTest::newRow("method a prefix") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "角膜", "id": "R1"})")
                                     << s("2025-09-01") << s("07:45") << NOT_CHOSEN << QString();
    QTest::newRow("method with a space") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "未矫正 ", "id": "R1"})")
                                         << s("2025-09-01") << s("07:45") << NOT_CHOSEN << QString();
    QTest::newRow("number value") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "框架眼镜", "naked_right": 4.6, "id": "R1"})")
                                  << s("2025-09-01") << s("07:45") << glasses << s("4.6");
    QTest::newRow("whole number value") << QByteArray(R"({"date": "2025-09-01", "time": "07:45", "correction_method": "框架眼镜", "naked_right": 5, "id": "R1"})")
                                        << s("2025-09-01") << s("07:45") << glasses << s("5");
    QTest::newRow("everything missing") << QByteArray(R"({"id": "R1"})") << OPENED_DATE << OPENED_TIME << NOT_CHOSEN << QString();
}

void TestRecordDialog::load_falls_back_on_unusable_values()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, method);
    QFETCH(QString, naked);

    TempDataDir dir;
    dir.write(RECORDS, "[" + stored + "]");
    freeze_clock(OPENING_MOMENT);
    RecordDialog dialog(nullptr, CHILD, RecordManager::get_records(CHILD).front());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QCOMPARE(dialog.date_input->text(), date);
    QCOMPARE(dialog.time_input->text(), time);
    QCOMPARE(dialog.correction_combo->currentText(), method);
    QCOMPARE(dialog.naked_right->text(), naked);

    const Boxes boxes = answer_boxes();
    submit(dialog);
    QCOMPARE(after_first(boxes).title, SENTINEL);
    QCOMPARE(dir.read(RECORDS), records_file({form_record({{"date", date}, {"time", time}, {"correction_method", method},
                                                           {"naked_right", naked}, {"id", s("R1")}})}));
}

void TestRecordDialog::store_failure_keeps_the_dialog_and_its_input_data()
{
    QTest::addColumn<bool>("folder_in_place");
    QTest::newRow("a folder where the file belongs") << true;
    QTest::newRow("a file that is not JSON") << false;
}

void TestRecordDialog::store_failure_keeps_the_dialog_and_its_input()
{
    QFETCH(bool, folder_in_place);
    TempDataDir dir;
    freeze_clock("2025-09-01 09:30:00");
    if (folder_in_place)
        QVERIFY(QDir(dir.path()).mkdir(RECORDS));
    else
        dir.write(RECORDS, "[{\"id\": ");

    RecordDialog dialog(nullptr, CHILD);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    type_into(dialog.naked_right, s("4.6 "));
    choose(dialog.correction_combo, 2);
    type_into(dialog.notes_input, s("第一行\n第二行"));

    const Boxes failed = answer_boxes();
    submit(dialog);
    const SeenBox after_error = after_first(failed);
    QVERIFY(failed.first->shown);
    QCOMPARE(failed.first->title, s("错误"));
    QCOMPARE(failed.first->icon, QMessageBox::Critical);
    QVERIFY(*failed.over_open_window);
    QVERIFY2(failed.first->text.startsWith(s("保存失败: ")), qPrintable(failed.first->text));
    QVERIFY2(failed.first->text.contains(RECORDS), qPrintable(failed.first->text));
    QCOMPARE(after_error.title, SENTINEL);

    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.naked_right->text(), s("4.6 "));
    QCOMPARE(dialog.correction_combo->currentText(), s("隐形眼镜"));
    QCOMPARE(dialog.notes_input->toPlainText(), s("第一行\n第二行"));
    if (folder_in_place)
        QVERIFY(QDir(dir.file(RECORDS)).isEmpty());
    else
        QCOMPARE(dir.read(RECORDS), QByteArray("[{\"id\": "));

    // Once the cause is gone, the same input can be submitted again.
    if (folder_in_place)
        QVERIFY(QDir(dir.path()).rmdir(RECORDS));
    else
        dir.write(RECORDS, "[]");
    const Boxes retried = answer_boxes();
    submit(dialog);
    QCOMPARE(after_first(retried).title, SENTINEL);
    QCOMPARE(retried.first->title, s("成功"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dir.read(RECORDS), records_file({form_record({{"date", dialog.date_input->text()},
                                                           {"time", dialog.time_input->text()},
                                                           {"correction_method", s("隐形眼镜")}, {"naked_right", s("4.6 ")},
                                                           {"notes", s(R"(第一行\n第二行)")}, {"id", s("20250901093000")}})}));
}

void TestRecordDialog::leaving_without_submitting_stores_nothing_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("editing");
    QTest::newRow("cancel button, new") << 0 << false;
    QTest::newRow("cancel button, edit") << 0 << true;
    QTest::newRow("escape key, edit") << 1 << true;
    QTest::newRow("window closed, new") << 2 << false;
}

void TestRecordDialog::leaving_without_submitting_stores_nothing()
{
    QFETCH(int, way);
    QFETCH(bool, editing);
    TempDataDir dir;
    const QByteArray file = "[\n  {\n    \"location\": \"旧\",\n    \"id\": \"R1\"\n  }\n]";
    dir.write(RECORDS, file);
    std::optional<Record> record;
    if (editing)
        record = RecordManager::get_records(CHILD).front();
    RecordDialog dialog(nullptr, CHILD, record);

    auto typed = std::make_shared<QString>();
    ModalAnswerer::on_next_modal([&dialog, way, typed](QWidget* modal) {
        if (modal != &dialog) {
            modal->close();
            return;
        }
        type_into(dialog.location_input, s("新地点"));
        *typed = dialog.location_input->text();
        // Something was typed: the form asks before it lets that go.
        PlainMessageBox::set_next_answer(QMessageBox::Yes);
        if (way == 0)
            QTest::mouseClick(button_with_text(&dialog, s("取消")), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(dialog.location_input, Qt::Key_Escape);
        else
            dialog.close();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(*typed, editing ? s("旧新地点") : s("新地点"));
    QCOMPARE(dir.read(RECORDS), file);
    const QList<PlainMessageBox::Unshown> asked = PlainMessageBox::take_unshown();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.front().title, s("确认"));
    QCOMPARE(asked.front().text, s("放弃填写的内容吗？"));
}

namespace {

// The records file the leaving tests start from, with one record.
const QByteArray ONE_RECORD = "[\n  {\n    \"location\": \"旧\",\n    \"id\": \"R1\"\n  }\n]";

// A form over ONE_RECORD, for its record when `editing`, else a new one,
// shown and active.
struct OpenForm {
    explicit OpenForm(bool editing)
    {
        dir.write(RECORDS, ONE_RECORD);
        std::optional<Record> record;
        if (editing)
            record = RecordManager::get_records(CHILD).front();
        dialog = std::make_unique<RecordDialog>(nullptr, CHILD, record);
        dialog->show();
        active = QTest::qWaitForWindowActive(dialog.get());
    }

    TempDataDir dir;
    std::unique_ptr<RecordDialog> dialog;
    bool active = false;
};

// Leaves the form the way numbered `way`: 0 the cancel button, 1 Esc in
// `field`, 2 closing the window.
void leave(RecordDialog& dialog, int way, QWidget* field)
{
    if (way == 0)
        QTest::mouseClick(button_with_text(&dialog, s("取消")), Qt::LeftButton);
    else if (way == 1)
        QTest::keyClick(field, Qt::Key_Escape);
    else
        dialog.close();
}

// A field as a person would name it: its placeholder, or its kind.
QString described(const QWidget* widget)
{
    if (!widget)
        return s("(none)");
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return s("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), line->placeholderText());
    if (const auto* button = qobject_cast<const QPushButton*>(widget))
        return s("button %1").arg(button->text());
    return QLatin1String(widget->metaObject()->className());
}

// The fields the focus passes through from `start`, pressing `key` (with
// `modifiers`) until it reaches `last` or has been pressed `most` times.
QList<const QWidget*> focus_walk(RecordDialog& dialog, QWidget* start, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                 const QWidget* last, int most)
{
    start->setFocus(Qt::TabFocusReason);
    QList<const QWidget*> walk{QApplication::focusWidget()};
    for (int pressed = 0; pressed < most && QApplication::focusWidget() != last && dialog.isVisible(); ++pressed) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        walk << QApplication::focusWidget();
    }
    return walk;
}

QStringList described(const QList<const QWidget*>& widgets)
{
    QStringList names;
    for (const QWidget* widget : widgets)
        names << described(widget);
    return names;
}

} // namespace

// Enter in any field goes on to the next one in the Tab order and stores
// nothing, up to the notes, where it starts a new line as it always did.
void TestRecordDialog::enter_moves_on_as_tab_does_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestRecordDialog::enter_moves_on_as_tab_does()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TempDataDir dir;
    RecordDialog dialog(nullptr, CHILD);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    type_into(dialog.naked_right, s("4.6"));

    const auto box = ModalAnswerer::watch_next_modal();
    const QList<const QWidget*> by_tab =
        focus_walk(dialog, dialog.date_input, Qt::Key_Tab, Qt::NoModifier, dialog.notes_input, 60);
    QCOMPARE(by_tab.constLast(), dialog.notes_input);
    // Field by field: Tab also steps through the parts of a date or a time.
    QList<const QWidget*> fields;
    for (const QWidget* field : by_tab) {
        if (fields.isEmpty() || fields.constLast() != field)
            fields << field;
    }
    const QList<const QWidget*> by_enter = focus_walk(dialog, dialog.date_input, Qt::Key(key),
                                                      Qt::KeyboardModifiers(modifiers), dialog.notes_input, 60);
    QCOMPARE(described(by_enter), described(fields));
    QCOMPARE(by_enter, fields);
    const QList<const QWidget*> first_fields{dialog.date_input, dialog.time_input, dialog.location_input,
                                             dialog.doctor_input, dialog.record_tabs->tabBar(), dialog.correction_combo,
                                             dialog.naked_right, dialog.naked_left};
    QCOMPARE(by_enter.mid(0, 8), first_fields);
    // In the notes Enter starts a new line; the form stays open all along.
    QTest::keyClick(dialog.notes_input, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dialog.notes_input->toPlainText(), s("\n"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!box->shown);
    QVERIFY(!dir.exists(RECORDS));
    // No button waits for Enter.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->text()));
}

// 提交 by the mouse, by Space on the button, or by Ctrl+Enter in any field.
void TestRecordDialog::submitted_by_a_click_space_or_ctrl_enter_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a click") << s("click");
    QTest::newRow("Space on the button") << s("space");
    QTest::newRow("Ctrl+Return in a field") << s("ctrl return");
    QTest::newRow("Ctrl+Enter on the keypad in the date") << s("ctrl keypad");
    QTest::newRow("Ctrl+Return in the notes") << s("ctrl notes");
}

void TestRecordDialog::submitted_by_a_click_space_or_ctrl_enter()
{
    QFETCH(QString, how);
    TempDataDir dir;
    freeze_clock(OPENING_MOMENT);
    RecordDialog dialog(nullptr, CHILD);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    type_into(dialog.naked_right, s("4.6"));

    const Boxes boxes = answer_boxes();
    QPushButton* submit_button = button_with_text(&dialog, s("提交"));
    if (how == QLatin1String("click")) {
        QTest::mouseClick(submit_button, Qt::LeftButton);
    } else if (how == QLatin1String("space")) {
        submit_button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(submit_button, Qt::Key_Space);
    } else if (how == QLatin1String("ctrl return")) {
        QTest::keyClick(dialog.naked_right, Qt::Key_Return, Qt::ControlModifier);
    } else if (how == QLatin1String("ctrl keypad")) {
        dialog.date_input->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.date_input, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
    } else {
        dialog.notes_input->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dialog.notes_input, Qt::Key_Return, Qt::ControlModifier);
    }
    QCOMPARE(after_first(boxes).title, SENTINEL);
    QCOMPARE(boxes.first->title, s("成功"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dir.read(RECORDS), records_file({form_record({{"date", OPENED_DATE}, {"time", OPENED_TIME},
                                                           {"naked_right", s("4.6")}, {"id", s("20300615235958")}})}));
}

// 取消, Esc or closing the window on a changed form asks first; only Yes
// lets what was typed go. The box's default and Esc keep the form.
void TestRecordDialog::leaving_a_changed_form_asks_first_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("answer"); // a button, or a key pressed in the box
    QTest::addColumn<bool>("left");
    QTest::newRow("cancel button, Yes") << 0 << false << int(QMessageBox::Yes) << true;
    QTest::newRow("cancel button, No") << 0 << false << int(QMessageBox::No) << false;
    QTest::newRow("cancel button, Enter in the box") << 0 << true << int(Qt::Key_Return) << false;
    QTest::newRow("Esc, Esc in the box") << 1 << false << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc, Yes") << 1 << true << int(QMessageBox::Yes) << true;
    QTest::newRow("window closed, No") << 2 << true << int(QMessageBox::No) << false;
    QTest::newRow("window closed, box closed") << 2 << false << int(QMessageBox::NoButton) << false;
}

void TestRecordDialog::leaving_a_changed_form_asks_first()
{
    QFETCH(int, way);
    QFETCH(bool, editing);
    QFETCH(int, answer);
    QFETCH(bool, left);
    const OpenForm form(editing);
    QVERIFY(form.active);
    RecordDialog& dialog = *form.dialog;
    type_into(dialog.location_input, s("新地点"));
    const QString typed = dialog.location_input->text();

    const bool by_key = answer == Qt::Key_Return || answer == Qt::Key_Escape;
    const auto box = by_key ? ModalAnswerer::press_key_in_box(Qt::Key(answer))
                            : ModalAnswerer::answer_box(QMessageBox::StandardButton(answer));
    leave(dialog, way, dialog.location_input);
    QVERIFY(box->shown);
    QCOMPARE(box->title, s("确认"));
    QCOMPARE(box->text, s("放弃填写的内容吗？"));
    QCOMPARE(box->icon, QMessageBox::Question);
    QCOMPARE(box->buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box->default_button, QMessageBox::No);
    QCOMPARE(box->escape_button, QMessageBox::No);
    QCOMPARE(dialog.isVisible(), !left);
    if (left)
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    else
        QCOMPARE(dialog.location_input->text(), typed);
    QCOMPARE(form.dir.read(RECORDS), ONE_RECORD);
}

// A form nothing was changed in closes at once, whichever way it is left,
// also after a field was typed into and put back as it was.
void TestRecordDialog::an_untouched_form_closes_at_once_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("typed_back");
    QTest::newRow("cancel button, new") << 0 << false << false;
    QTest::newRow("cancel button, edit") << 0 << true << false;
    QTest::newRow("Esc, new, typed and put back") << 1 << false << true;
    QTest::newRow("window closed, edit, typed and put back") << 2 << true << true;
}

void TestRecordDialog::an_untouched_form_closes_at_once()
{
    QFETCH(int, way);
    QFETCH(bool, editing);
    QFETCH(bool, typed_back);
    const OpenForm form(editing);
    QVERIFY(form.active);
    RecordDialog& dialog = *form.dialog;
    if (typed_back) {
        type_into(dialog.naked_left, s("5"));
        QTest::keyClick(dialog.naked_left, Qt::Key_Backspace);
    }
    QVERIFY(!dialog.changed());

    const auto box = ModalAnswerer::watch_next_modal();
    leave(dialog, way, dialog.naked_left);
    QVERIFY2(!box->shown, qPrintable(box->title));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(form.dir.read(RECORDS), ONE_RECORD);
}

void TestRecordDialog::title_tells_new_from_edit_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("title");
    QTest::newRow("new") << false << s("视力检查数据录入");
    QTest::newRow("edit") << true << s("修改检查数据");
}

void TestRecordDialog::title_tells_new_from_edit()
{
    QFETCH(bool, editing);
    QFETCH(QString, title);
    TempDataDir dir;
    Record record;
    record.set_utf8("id", "R1");
    const RecordDialog dialog(nullptr, CHILD, editing ? std::optional<Record>(record) : std::nullopt);
    QCOMPARE(dialog.windowTitle(), title);
}

void TestRecordDialog::width_is_fixed_and_height_bounded()
{
    TempDataDir dir;
    RecordDialog dialog(nullptr, CHILD);
    // As on a 1366×768 screen, where the form's sizes fit; the offscreen
    // screen of the tests, 800×600 with a frame, is a little too low
    // (test_scaling fits the form to small screens).
    WindowFit::fit(dialog, QRect(0, 0, 1366, 768));
    QCOMPARE(dialog.minimumSize(), QSize(650, 600));
    QCOMPARE(dialog.maximumSize(), QSize(650, 800));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.width(), 650);
    QVERIFY(dialog.height() >= 600 && dialog.height() <= 800);
    dialog.resize(900, 1000);
    QCOMPARE(dialog.size(), QSize(650, 800));
    dialog.resize(300, 100);
    QCOMPARE(dialog.size(), QSize(650, 600));
}

void TestRecordDialog::pages_hold_their_groups_in_order()
{
    TempDataDir dir;
    const RecordDialog dialog(nullptr, CHILD);
    QTabWidget* tabs = dialog.record_tabs;
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), s("验光单"));
    QCOMPARE(tabs->tabText(1), s("生物测量数据"));
    QCOMPARE(tabs->currentIndex(), 0);

    const QStringList first_page = {s("视力数据 (Visual Acuity)"), s("验光数据 (Refraction)"),
                                    s("眼压数据 (Intraocular Pressure)")};
    QStringList titles;
    for (QGroupBox* box : tabs->widget(0)->findChildren<QGroupBox*>())
        titles << box->title();
    QCOMPARE(titles, first_page);
    QVERIFY(tabs->widget(0)->isAncestorOf(dialog.pd_input));
    QVERIFY(label(*tabs->widget(0), s("瞳距 (PD):")));
    QVERIFY(tabs->widget(1)->isAncestorOf(group(dialog, s("生物测量数据"))));

    auto* scroll = dialog.findChild<QScrollArea*>();
    QVERIFY(scroll);
    QCOMPARE(scroll->frameShape(), QFrame::NoFrame);
    QVERIFY(scroll->widgetResizable());
    QStringList outer;
    for (QGroupBox* box : scroll->widget()->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        outer << box->title();
    QCOMPARE(outer, QStringList({s("公共信息"), s("备注"), s("等效球镜说明")}));
    QVERIFY(scroll->widget()->isAncestorOf(tabs));
}

void TestRecordDialog::common_group_cells()
{
    TempDataDir dir;
    const RecordDialog dialog(nullptr, CHILD);
    QGroupBox* common = group(dialog, s("公共信息"));
    QVERIFY(common);
    QCOMPARE(common->styleSheet(), s("QGroupBox { background-color: #f0f7ff; border-color: #d4e6ff; }"));
    auto* grid = qobject_cast<QGridLayout*>(common->layout());
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 10);
    QCOMPARE(cell_of(grid, label(*common, s("检查日期:"))), (Cell{0, 0, 1, 1}));
    QCOMPARE(cell_of(grid, dialog.date_input), (Cell{0, 1, 1, 1}));
    QCOMPARE(cell_of(grid, label(*common, s("检查时间:"))), (Cell{0, 2, 1, 1}));
    QCOMPARE(cell_of(grid, dialog.time_input), (Cell{0, 3, 1, 1}));
    QCOMPARE(cell_of(grid, label(*common, s("检查地点:"))), (Cell{1, 0, 1, 1}));
    QCOMPARE(cell_of(grid, dialog.location_input), (Cell{1, 1, 1, 3}));
    QCOMPARE(cell_of(grid, label(*common, s("检查医生:"))), (Cell{2, 0, 1, 1}));
    QCOMPARE(cell_of(grid, dialog.doctor_input), (Cell{2, 1, 1, 3}));
    QCOMPARE(dialog.date_input->displayFormat(), s("yyyy-MM-dd"));
    QVERIFY(dialog.date_input->calendarPopup());
    QCOMPARE(dialog.time_input->displayFormat(), s("HH:mm"));
}

void TestRecordDialog::pair_rows_sit_in_their_grid_cells_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("header_row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("key");

    const QString acuity = s("视力数据 (Visual Acuity)");
    const QString biometry = s("生物测量数据");
    QTest::newRow("naked") << acuity << 1 << s("裸眼远视力") << 2 << s("naked");
    QTest::newRow("corrected") << acuity << 1 << s("戴镜远视力") << 3 << s("corrected");
    QTest::newRow("sphere") << s("验光数据 (Refraction)") << 0 << s("球镜 (S)") << 1 << s("sphere");
    QTest::newRow("axis") << s("验光数据 (Refraction)") << 0 << s("轴位 (A)") << 3 << s("axis");
    QTest::newRow("iop") << s("眼压数据 (Intraocular Pressure)") << 0 << s("眼压 (IOP)") << 1 << s("iop");
    QTest::newRow("axl") << biometry << 0 << s("眼轴长(AXL)") << 1 << s("axl");
    QTest::newRow("delta k, Greek capital delta")
        << biometry << 0 << (s("角膜散光(") + QChar(0x0394) + s("K)")) << 4 << s("delta_k");
    QTest::newRow("pupil diameter") << biometry << 0 << s("瞳孔直径(PD)") << 6 << s("pd_bio");
    QTest::newRow("rt") << biometry << 0 << s("视网膜厚度(RT)") << 8 << s("rt");
}

void TestRecordDialog::pair_rows_sit_in_their_grid_cells()
{
    QFETCH(QString, group);
    QFETCH(int, header_row);
    QFETCH(QString, caption);
    QFETCH(int, row);
    QFETCH(QString, key);

    TempDataDir dir;
    RecordDialog dialog(nullptr, CHILD);
    QGroupBox* box = ::group(dialog, group);
    QVERIFY(box);
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 8);
    QCOMPARE(cell_of(grid, label(*box, caption)), (Cell{row, 0, 1, 2}));
    QCOMPARE(cell_of(grid, text_field(dialog, key + s("_right"))), (Cell{row, 2, 1, 3}));
    QCOMPARE(cell_of(grid, text_field(dialog, key + s("_left"))), (Cell{row, 5, 1, 3}));
    QCOMPARE(cell_of(grid, label(*box, s("右眼"))), (Cell{header_row, 2, 1, 3}));
    QCOMPARE(cell_of(grid, label(*box, s("左眼"))), (Cell{header_row, 5, 1, 3}));
    QCOMPARE(cell_of(grid, label(*box, QString())), (Cell{header_row, 0, 1, 1}));
}

void TestRecordDialog::placeholders_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("placeholder");
    const QString colon = QString(QChar(0xFF1A));
    const QString micrometre = QString(QChar(0x03BC)) + s("m");
    QTest::newRow("location") << s("location") << s("请输入检查地点");
    QTest::newRow("doctor") << s("doctor") << s("请输入检查医生");
    QTest::newRow("naked right, full-width colon") << s("naked_right") << s("如") + colon + s("4.6");
    QTest::newRow("naked left") << s("naked_left") << s("如") + colon + s("4.8");
    QTest::newRow("corrected left") << s("corrected_left") << s("如") + colon + s("5.0");
    QTest::newRow("sphere right") << s("sphere_right") << s("-1.25");
    QTest::newRow("sphere left") << s("sphere_left") << s("+0.50");
    QTest::newRow("cylinder left") << s("cylinder_left") << s("-0.75");
    QTest::newRow("axis right") << s("axis_right") << s("0-180");
    QTest::newRow("iop left") << s("iop_left") << s("mmHg");
    QTest::newRow("pd") << s("pd") << s("请输入瞳距 (mm)");
    QTest::newRow("k2 left") << s("k2_left") << s("D");
    QTest::newRow("wtw right") << s("wtw_right") << s("mm");
    QTest::newRow("cct right, Greek small mu") << s("cct_right") << micrometre;
    QTest::newRow("rt left") << s("rt_left") << micrometre;
}

void TestRecordDialog::placeholders()
{
    QFETCH(QString, key);
    QFETCH(QString, placeholder);
    TempDataDir dir;
    RecordDialog dialog(nullptr, CHILD);
    QLineEdit* field = text_field(dialog, key);
    QVERIFY(field);
    QCOMPARE(field->placeholderText(), placeholder);
}

void TestRecordDialog::correction_entries_first_selected()
{
    TempDataDir dir;
    const RecordDialog dialog(nullptr, CHILD);
    QComboBox* combo = dialog.correction_combo;
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo_entries(combo), QStringList({s("请选择矫正方式"), s("框架眼镜"), s("隐形眼镜"), s("角膜塑形镜"), s("未矫正")}));
    QCOMPARE(combo->currentIndex(), 0);

    QGroupBox* acuity = group(dialog, s("视力数据 (Visual Acuity)"));
    QVERIFY(acuity);
    auto* grid = qobject_cast<QGridLayout*>(acuity->layout());
    QCOMPARE(cell_of(grid, label(*acuity, s("矫正方式:"))), (Cell{0, 0, 1, 4}));
    QCOMPARE(cell_of(grid, combo), (Cell{0, 4, 1, 4}));
}

void TestRecordDialog::notes_and_explanation()
{
    TempDataDir dir;
    const RecordDialog dialog(nullptr, CHILD);
    QCOMPARE(dialog.notes_input->maximumHeight(), 80);
    QVERIFY(!dialog.notes_input->acceptRichText());
    QCOMPARE(dialog.notes_input->placeholderText(), s("请输入备注信息"));
    QVERIFY(group(dialog, s("备注"))->isAncestorOf(dialog.notes_input));

    QGroupBox* explanation = group(dialog, s("等效球镜说明"));
    QVERIFY(explanation);
    QCOMPARE(explanation->styleSheet(), s("QGroupBox { background-color: #f0f7ff; border-color: #d4e6ff; }"));
    const QString text = s("等效球镜度(SE) = 球镜度 + 1/2柱镜度\n例如") + QChar(0xFF1A) + s("某学生球镜度数为+0.50D")
                         + QChar(0xFF0C) + s("柱镜度数为-3.00D") + QChar(0xFF0C) + s("则该生的SE = +0.50 + 1/2")
                         + QChar(0x00D7) + s("(-3.00) = -1.00D");
    QLabel* lines = label(*explanation, text);
    QVERIFY(lines);
    QVERIFY(lines->wordWrap());
    QCOMPARE(lines->styleSheet(), s("color: #666; font-size: 12px; line-height: 1.5;"));
}

void TestRecordDialog::button_row()
{
    TempDataDir dir;
    const RecordDialog dialog(nullptr, CHILD);
    QPushButton* submit_button = button_with_text(&dialog, s("提交"));
    QPushButton* cancel_button = button_with_text(&dialog, s("取消"));
    QVERIFY(submit_button);
    QVERIFY(cancel_button);
    QCOMPARE(submit_button->minimumWidth(), 120);
    QCOMPARE(submit_button->maximumWidth(), 120);
    QCOMPARE(cancel_button->maximumWidth(), 120);
    QCOMPARE(cancel_button->styleSheet(), s("QPushButton { background-color: #f0f0f0; color: #666; } "
                                            "QPushButton:hover { background-color: #e0e0e0; }"));
    QVERIFY(!dialog.findChild<QScrollArea*>()->widget()->isAncestorOf(submit_button));
}

QTEST_MAIN(TestRecordDialog)
#include "test_record_dialog.moc"
