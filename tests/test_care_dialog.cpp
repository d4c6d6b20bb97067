// 治疗与用药, driven through its widgets as a parent would: treatments added,
// ended, changed and deleted, the exams' 散瞳验光 marks, and what reaches the
// care file, byte for byte.
#include "app/main_window.h"
#include "care/care_dialog.h"
#include "care/treatment_form.h"
#include "report/growth_report_dialog.h"
#include "store/care_manager.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "support/typing.h"
#include "support/widget_lookup.h"
#include "support/window_reading.h"
#include "ui/plain_message_box.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

const QString MING = QStringLiteral("20230101080000");
const QString HONG = QStringLiteral("20230101080001");
const QString MING_CARE = QStringLiteral("care_20230101080000.json");
const QString HONG_CARE = QStringLiteral("care_20230101080001.json");

const QByteArray TWO_CHILDREN = on_disk(R"([
  {
    "id": "20230101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2016-05-31",
    "note": ""
  },
  {
    "id": "20230101080001",
    "name": "小红",
    "gender": "女",
    "birthday": "2017-03-10",
    "note": ""
  }
])");

// Stored newest first, and one exam without a date.
const QByteArray MING_RECORDS = on_disk(R"([
  {
    "date": "2025-09-01",
    "time": "10:00",
    "location": "市眼科医院",
    "id": "r3"
  },
  {
    "location": "家里",
    "id": "r0"
  },
  {
    "date": "2024-03-05",
    "time": "",
    "location": "社区医院",
    "id": "r1"
  },
  {
    "date": "2025-03-02",
    "time": "08:30",
    "location": "市眼科医院",
    "id": "r2"
  }
])");

// A course of atropine that goes on, with a member the program does not know
// and a note with a CR LF that no line edit can show.
const QByteArray ONGOING = on_disk(R"({
  "treatments": [
    {
      "id": "t1",
      "kind": "低浓度阿托品",
      "detail": "0.01%",
      "eyes": "双眼",
      "start": "2025-03-02",
      "end": "",
      "note": "睡前\r\n一滴",
      "prescribed_by": "王医生"
    }
  ],
  "cycloplegic_refraction": {
    "r2": "是",
    "r3": "否"
  }
})");

CareDialog* open_on(const QString& child_id)
{
    auto* dialog = new CareDialog(nullptr, child_id);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

QTableWidget* table(const QWidget* dialog, const char* name)
{
    return dialog->findChild<QTableWidget*>(QString::fromLatin1(name));
}

QList<QStringList> rows_of(const QTableWidget* shown)
{
    QList<QStringList> rows;
    for (int row = 0; row < shown->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < shown->columnCount(); ++column) {
            if (const auto* combo = qobject_cast<QComboBox*>(shown->cellWidget(row, column)))
                cells << combo->currentText();
            else
                cells << (shown->item(row, column) ? shown->item(row, column)->text() : QStringLiteral("<none>"));
        }
        rows << cells;
    }
    return rows;
}

void choose_row(QTableWidget* shown, int row)
{
    QTest::mouseClick(shown->viewport(), Qt::LeftButton, Qt::NoModifier,
                      shown->visualItemRect(shown->item(row, 0)).center());
}

template <typename Widget>
Widget* field(QWidget* form, const char* name)
{
    auto* found = form->findChild<Widget*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no field %s", name);
    return found;
}

// What a form showed when it opened, and the boxes it gave on the way.
struct FormSeen {
    bool shown = false;
    QString title;
    QString kind, detail, eyes, start, end, note;
    bool ended = false;
    bool end_enabled = false;
    QList<PlainMessageBox::Unshown> boxes;
    bool open_after_boxes = false;
};

void read_form(QWidget* form, FormSeen& seen)
{
    seen.shown = true;
    seen.title = form->windowTitle();
    seen.kind = field<QComboBox>(form, "kind")->currentText();
    seen.detail = field<QLineEdit>(form, "detail")->text();
    seen.eyes = field<QComboBox>(form, "eyes")->currentText();
    seen.start = field<QDateEdit>(form, "start")->text();
    seen.end = field<QDateEdit>(form, "end")->text();
    seen.note = field<QLineEdit>(form, "note")->text();
    seen.ended = field<QCheckBox>(form, "ended")->isChecked();
    seen.end_enabled = field<QDateEdit>(form, "end")->isEnabled();
}

} // namespace

class TestCareDialog : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void opens_from_the_menu_bar_on_the_analysis_child()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        freeze_clock("2026-03-10 09:00:00");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList titles;
        QAction* care = nullptr;
        for (QAction* menu : window.menuBar()->actions()) {
            titles << menu->text();
            if (menu->text() == QStringLiteral("治疗"))
                care = menu->menu()->actions().value(0);
        }
        // After the menus there were; the five tabs stay as they are.
        QCOMPARE(titles, QStringList({"文件", "查看", "治疗"}));
        QVERIFY(care);
        QCOMPARE(care->text(), QStringLiteral("治疗与用药…"));
        QCOMPARE(care->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(window.tabs->count(), 5);

        window.analysis_child_combo->setCurrentIndex(1);
        auto seen = std::make_shared<QStringList>();
        ModalAnswerer::on_next_modal([seen](QWidget* modal) {
            auto* dialog = qobject_cast<CareDialog*>(modal);
            if (dialog)
                *seen << dialog->windowTitle() << dialog->child_id()
                      << dialog->findChild<QComboBox*>(QStringLiteral("child"))->currentText();
            click(modal, QStringLiteral("关闭"));
        });
        QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(!seen->isEmpty());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(*seen, QStringList({"治疗与用药", HONG, "小红"}));
        QCOMPARE(data_dir_entries(), QStringList{"children.json"});
    }

    // The report opens it on its own child and shows what was entered there
    // as soon as it closes.
    void opens_from_the_growth_report_on_its_child()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(QStringLiteral("records_20230101080000.json"), MING_RECORDS);
        freeze_clock("2026-03-10 09:00:00");
        GrowthReportDialog report(nullptr, MING);
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        auto opened_on = std::make_shared<QString>();
        ModalAnswerer::on_next_modal([opened_on](QWidget* modal) {
            auto* dialog = qobject_cast<CareDialog*>(modal);
            *opened_on = dialog ? dialog->child_id() : QStringLiteral("another window");
            CareManager::set_mark(MING, QStringLiteral("r1"), Cycloplegia::yes);
            click(modal, QStringLiteral("关闭"));
        });
        click(&report, QStringLiteral("治疗与用药…"));
        QTRY_VERIFY(!opened_on->isEmpty());
        QCOMPARE(*opened_on, MING);
        QVERIFY(data.exists(MING_CARE));
    }

    void adds_a_treatment_through_its_form()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        freeze_clock("2026-03-10 09:00:00");
        CareDialog* dialog = open_on(HONG);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto seen = std::make_shared<FormSeen>();
        ModalAnswerer::on_next_modal([seen](QWidget* form) {
            read_form(form, *seen);
            choose(field<QComboBox>(form, "kind"), 4); // 重复低强度红光
            type_text(field<QLineEdit>(form, "detail"), QStringLiteral("每天两次"));
            choose(field<QComboBox>(form, "eyes"), 2); // 左眼
            type_digits(field<QDateEdit>(form, "start"), QStringLiteral("20250815"));
            QTest::mouseClick(field<QCheckBox>(form, "ended"), Qt::LeftButton);
            type_digits(field<QDateEdit>(form, "end"), QStringLiteral("20260228"));
            type_text(field<QLineEdit>(form, "note"), QStringLiteral("医院的仪器"));
            click(form, QStringLiteral("确定"));
        });
        click(dialog, QStringLiteral("添加…"));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("添加治疗"));
        // A new form starts today, as a treatment that goes on.
        QCOMPARE(seen->kind, QStringLiteral("低浓度阿托品"));
        QCOMPARE(seen->start, QStringLiteral("2026-03-10"));
        QVERIFY(!seen->ended && !seen->end_enabled);
        QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog);
        QCOMPARE(data.read(HONG_CARE), on_disk(R"({
  "treatments": [
    {
      "id": "20260310090000",
      "kind": "重复低强度红光",
      "detail": "每天两次",
      "eyes": "左眼",
      "start": "2025-08-15",
      "end": "2026-02-28",
      "note": "医院的仪器"
    }
  ],
  "cycloplegic_refraction": {}
})"));
        QCOMPARE(rows_of(table(dialog, "treatments")),
                 QList<QStringList>({{"重复低强度红光", "每天两次", "左眼", "2025-08-15", "2026-02-28", "医院的仪器"}}));
        dialog->close();
    }

    // 2026-03-10 is today.
    void checks_the_dates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end"); // empty: goes on
        QTest::addColumn<QString>("warning");
        QTest::newRow("start tomorrow") << "20260311" << "" << "开始日期 2026-03-11 晚于今天（2026-03-10），请检查。";
        QTest::newRow("end tomorrow") << "20260101" << "20260311"
                                      << "结束日期 2026-03-11 晚于今天（2026-03-10），请检查。还在进行的治疗请不要勾选“已结束”。";
        QTest::newRow("end before start") << "20260101" << "20251231"
                                          << "结束日期 2025-12-31 早于开始日期 2026-01-01，请检查。";
    }

    void checks_the_dates()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, warning);
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        freeze_clock("2026-03-10 09:00:00");
        CareDialog* dialog = open_on(MING);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto seen = std::make_shared<FormSeen>();
        ModalAnswerer::on_next_modal([seen, start, end](QWidget* form) {
            seen->shown = true;
            type_digits(field<QDateEdit>(form, "start"), start);
            if (!end.isEmpty()) {
                QTest::mouseClick(field<QCheckBox>(form, "ended"), Qt::LeftButton);
                type_digits(field<QDateEdit>(form, "end"), end);
            }
            PlainMessageBox::set_next_answer(QMessageBox::Ok);
            click(form, QStringLiteral("确定"));
            seen->boxes = PlainMessageBox::take_unshown();
            seen->open_after_boxes = form->isVisible();
            click(form, QStringLiteral("取消"));
        });
        click(dialog, QStringLiteral("添加…"));
        QTRY_VERIFY(seen->shown);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr || QApplication::activeModalWidget() == dialog);
        QCOMPARE(seen->boxes.size(), 1);
        QCOMPARE(seen->boxes.at(0).title, QStringLiteral("提示"));
        QCOMPARE(seen->boxes.at(0).text, warning);
        QVERIFY(seen->open_after_boxes);
        QCOMPARE(data_dir_entries(), QStringList{"children.json"});
        QCOMPARE(table(dialog, "treatments")->rowCount(), 0);
        dialog->close();
    }

    void ends_a_treatment_that_goes_on()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(MING_CARE, ONGOING);
        freeze_clock("2026-03-10 09:00:00");
        CareDialog* dialog = open_on(MING);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QPushButton* end_button = button_with_text(dialog, QStringLiteral("结束…"));
        QVERIFY(!end_button->isEnabled()); // nothing chosen yet
        choose_row(table(dialog, "treatments"), 0);
        QVERIFY(end_button->isEnabled());
        auto seen = std::make_shared<FormSeen>();
        ModalAnswerer::on_next_modal([seen](QWidget* form) {
            read_form(form, *seen);
            type_digits(field<QDateEdit>(form, "end"), QStringLiteral("20260131"));
            click(form, QStringLiteral("确定"));
        });
        click(dialog, QStringLiteral("结束…"));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("结束治疗"));
        QVERIFY(seen->ended && seen->end_enabled);
        QCOMPARE(seen->end, QStringLiteral("2026-03-10"));
        QCOMPARE(seen->detail, QStringLiteral("0.01%"));
        QTRY_COMPARE(data.read(MING_CARE), QByteArray(ONGOING).replace("\"end\": \"\"", "\"end\": \"2026-01-31\""));
        QCOMPARE(rows_of(table(dialog, "treatments")).value(0).value(4), QStringLiteral("2026-01-31"));
        // An ended treatment cannot be ended again.
        choose_row(table(dialog, "treatments"), 0);
        QVERIFY(!end_button->isEnabled());
        dialog->close();
    }

    // Only what was changed is written; the note no field can show and the
    // member the program does not know stay as they were.
    void changes_a_treatment_and_keeps_what_it_does_not_show()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(MING_CARE, ONGOING);
        freeze_clock("2026-03-10 09:00:00");
        CareDialog* dialog = open_on(MING);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        choose_row(table(dialog, "treatments"), 0);
        auto seen = std::make_shared<FormSeen>();
        ModalAnswerer::on_next_modal([seen](QWidget* form) {
            read_form(form, *seen);
            retype(field<QLineEdit>(form, "detail"), QStringLiteral("0.05%"));
            click(form, QStringLiteral("确定"));
        });
        click(dialog, QStringLiteral("编辑…"));
        QTRY_VERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("编辑治疗"));
        QCOMPARE(seen->start, QStringLiteral("2025-03-02"));
        QVERIFY(!seen->ended);
        QTRY_COMPARE(data.read(MING_CARE), QByteArray(ONGOING).replace("0.01%", "0.05%"));
        dialog->close();
    }

    void deletes_a_treatment_when_the_parent_says_yes()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(MING_CARE, ONGOING);
        freeze_clock("2026-03-10 09:00:00");
        CareDialog* dialog = open_on(MING);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        choose_row(table(dialog, "treatments"), 0);
        const auto no = ModalAnswerer::answer_box(QMessageBox::No);
        click(dialog, QStringLiteral("删除"));
        QTRY_VERIFY(no->shown);
        QCOMPARE(no->title, QStringLiteral("确认"));
        QCOMPARE(no->text, QStringLiteral("确定要删除治疗记录“低浓度阿托品 0.01%（2025-03-02 开始）”吗？"));
        QCOMPARE(no->default_button, QMessageBox::No);
        QCOMPARE(data.read(MING_CARE), ONGOING);

        choose_row(table(dialog, "treatments"), 0);
        const auto yes = ModalAnswerer::answer_box(QMessageBox::Yes);
        click(dialog, QStringLiteral("删除"));
        QTRY_VERIFY(yes->shown);
        QTRY_COMPARE(table(dialog, "treatments")->rowCount(), 0);
        QCOMPARE(data.read(MING_CARE), on_disk(R"({
  "treatments": [],
  "cycloplegic_refraction": {
    "r2": "是",
    "r3": "否"
  }
})"));
        dialog->close();
    }

    void lists_the_exams_newest_first_with_their_marks()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(QStringLiteral("records_20230101080000.json"), MING_RECORDS);
        data.write(MING_CARE, ONGOING);
        freeze_clock("2026-03-10 09:00:00");
        CareDialog* dialog = open_on(MING);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTableWidget* exams = table(dialog, "exams");
        QCOMPARE(rows_of(exams), QList<QStringList>({{"2025-09-01", "10:00", "市眼科医院", "否"},
                                                     {"2025-03-02", "08:30", "市眼科医院", "是"},
                                                     {"2024-03-05", "", "社区医院", "未记录"},
                                                     {"", "", "家里", "未记录"}}));
        // 未记录 -> 是 on the 2024 exam, with the keyboard.
        auto* mark = qobject_cast<QComboBox*>(exams->cellWidget(2, 3));
        QVERIFY(mark);
        choose(mark, 1);
        QCOMPARE(mark->currentText(), QStringLiteral("是"));
        QCOMPARE(data.read(MING_CARE), QByteArray(ONGOING).replace("\"r3\": \"否\"", on_disk("\"r3\": \"否\",\n    \"r1\": \"是\"")));
        // 是 -> 未记录 takes the mark away.
        auto* marked = qobject_cast<QComboBox*>(exams->cellWidget(1, 3));
        marked->setFocus(Qt::TabFocusReason);
        QTest::keyClick(marked, Qt::Key_Up);
        QCOMPARE(marked->currentText(), QStringLiteral("未记录"));
        QCOMPARE(data.read(MING_CARE), on_disk(R"({
  "treatments": [
    {
      "id": "t1",
      "kind": "低浓度阿托品",
      "detail": "0.01%",
      "eyes": "双眼",
      "start": "2025-03-02",
      "end": "",
      "note": "睡前\r\n一滴",
      "prescribed_by": "王医生"
    }
  ],
  "cycloplegic_refraction": {
    "r3": "否",
    "r1": "是"
  }
})"));
        // Another child shows its own, and nothing is written for looking.
        choose(dialog->findChild<QComboBox*>(QStringLiteral("child")), 1);
        QCOMPARE(dialog->child_id(), HONG);
        QCOMPARE(exams->rowCount(), 0);
        QCOMPARE(table(dialog, "treatments")->rowCount(), 0);
        QVERIFY(!data.exists(HONG_CARE));
        dialog->close();
    }

    void a_care_file_it_cannot_read_is_reported_and_kept()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        const QByteArray broken = "{\"treatments\": [{\"kind\": \"其他\"}]}";
        data.write(MING_CARE, broken);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        CareDialog* dialog = open_on(MING);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTRY_VERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->text, QStringLiteral("文件 “%1” 已损坏：治疗第 1 项缺少文本字段 “id”").arg(data.native_file(MING_CARE)));
        QVERIFY(!button_with_text(dialog, QStringLiteral("添加…"))->isEnabled());
        QCOMPARE(data.read(MING_CARE), broken);
        dialog->close();
    }

    void deleting_an_exam_in_the_history_takes_its_mark_away()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(QStringLiteral("records_20230101080000.json"), MING_RECORDS);
        data.write(MING_CARE, ONGOING);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        show_tab(window.tabs, 3);
        QCOMPARE(window.history_table->item(0, 0)->text(), QStringLiteral("2025-09-01")); // r3
        const auto yes = ModalAnswerer::answer_box(QMessageBox::Yes);
        QTest::mouseClick(history_row_button(window, 0, QStringLiteral("删除")), Qt::LeftButton);
        QTRY_VERIFY(yes->shown);
        QTRY_COMPARE(window.history_table->rowCount(), 3);
        QCOMPARE(data.read(MING_CARE), QByteArray(ONGOING).replace(on_disk(",\n    \"r3\": \"否\""), ""));
    }

    void deleting_a_child_takes_its_care_file_away()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(QStringLiteral("records_20230101080000.json"), MING_RECORDS);
        data.write(MING_CARE, ONGOING);
        data.write(HONG_CARE, ONGOING);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        show_tab(window.tabs, 1);
        const auto yes = ModalAnswerer::answer_box(QMessageBox::Yes);
        click(window.children_container_layout->itemAt(0)->widget(), QStringLiteral("删除"));
        QTRY_VERIFY(yes->shown);
        QTRY_COMPARE(data_dir_entries(), QStringList({"care_20230101080001.json", "children.json"}));
        QCOMPARE(data.read(HONG_CARE), ONGOING);
    }

    void says_to_add_a_child_when_there_is_none()
    {
        TempDataDir data;
        CareDialog* dialog = open_on(QString());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("status"));
        QVERIFY(status->isVisible());
        QCOMPARE(status->text(), QStringLiteral("请先添加孩子"));
        QVERIFY(!button_with_text(dialog, QStringLiteral("添加…"))->isEnabled());
        QVERIFY(data_dir_entries().isEmpty());
        dialog->close();
    }
};

QTEST_MAIN(TestCareDialog)
#include "test_care_dialog.moc"
