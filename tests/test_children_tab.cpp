// The children tab, the child dialog and the refresh that follows each change.
#include "app/main_window.h"
#include "dialogs/add_child_dialog.h"
#include "store/clock.h"
#include "store/stored_object_json.h"
#include "support/child_form_answer.h"
#include "support/clock_sources.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "support/two_children.h"
#include "support/typing.h"
#include "support/widget_lookup.h"
#include "support/window_reading.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestChildrenTab : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void an_empty_registry_shows_the_empty_state()
    {
        TempDataDir dir;
        MainWindow window;
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("还没有添加孩子，点击右上角添加")});
        QVERIFY(combo_entries(window.input_child_combo).isEmpty());
        QVERIFY(combo_entries(window.history_child_combo).isEmpty());
        QVERIFY(combo_entries(window.analysis_child_combo).isEmpty());
        QVERIFY(!dir.exists("children.json"));
    }

    void add_edit_and_delete_a_child_through_the_widgets()
    {
        TempDataDir dir;
        MainWindow window;
        window.show();

        freeze_clock("2026-12-24 10:11:12");
        answer_child_form(QStringLiteral("  小明 "), true, QDate(2018, 5, 1), QStringLiteral(" 戴眼镜 "));
        click(window.children_tab, QStringLiteral("+ 添加孩子"));
        QCOMPARE(dir.read("children.json"), on_disk(R"([
  {
    "id": "20261224101112",
    "name": "小明",
    "gender": "女",
    "birthday": "2018-05-01",
    "note": " 戴眼镜 "
  }
])"));
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("小明;女 | 2018-05-01")});
        for (const QComboBox* combo : {window.input_child_combo, window.history_child_combo, window.analysis_child_combo})
            QCOMPARE(combo_entries(combo), QStringList{QStringLiteral("小明")});
        QCOMPARE(button_with_text(children_card(window, 0), QStringLiteral("编辑"))->property("class").toString(),
                 QStringLiteral("small"));

        // Editing shows the stored values and keeps the id.
        ModalAnswerer::on_next_modal([](QWidget* modal) {
            auto* dialog = qobject_cast<AddChildDialog*>(modal);
            if (!dialog || dialog->windowTitle() != QStringLiteral("编辑孩子") || dialog->name_input->text() != QStringLiteral("小明")
                || dialog->gender_combo->currentText() != QStringLiteral("女")
                || dialog->birthday_input->date() != QDate(2018, 5, 1)) {
                modal->close();
                return;
            }
            dialog->name_input->selectAll();
            type_text(dialog->name_input, QStringLiteral("小明明"));
            QTest::mouseClick(button_with_text(dialog, QStringLiteral("保存")), Qt::LeftButton);
        });
        click(children_card(window, 0), QStringLiteral("编辑"));
        QCOMPARE(dir.read("children.json"), on_disk(R"([
  {
    "id": "20261224101112",
    "name": "小明明",
    "gender": "女",
    "birthday": "2018-05-01",
    "note": " 戴眼镜 "
  }
])"));
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("小明明;女 | 2018-05-01")});

        // No keeps everything; Yes takes the child and its records file.
        dir.write("records_20261224101112.json", "[]");
        const QByteArray before = dir.read("children.json");
        auto question = ModalAnswerer::answer_box(QMessageBox::No);
        click(children_card(window, 0), QStringLiteral("删除"));
        QVERIFY(question->shown);
        QCOMPARE(question->title, QStringLiteral("确认"));
        QCOMPARE(question->text, QStringLiteral("确定要删除 小明明 吗？相关记录也会被删除。"));
        QCOMPARE(dir.read("children.json"), before);
        QVERIFY(dir.exists("records_20261224101112.json"));

        question = ModalAnswerer::answer_box(QMessageBox::Yes);
        click(children_card(window, 0), QStringLiteral("删除"));
        QVERIFY(question->shown);
        QCOMPARE(dir.read("children.json"), QByteArray("[]"));
        QVERIFY(!dir.exists("records_20261224101112.json"));
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("还没有添加孩子，点击右上角添加")});
        QVERIFY(combo_entries(window.history_child_combo).isEmpty());
    }

    void new_children_go_last_and_selectors_return_to_the_first()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"甲","gender":"男"},{"id":"b","name":"乙","gender":"女","birthday":"2016-06-06"}])");
        MainWindow window;
        window.show();
        window.history_child_combo->setCurrentIndex(1);
        answer_child_form(QStringLiteral("丙"), false, QDate(2020, 2, 2), QString());
        click(window.children_tab, QStringLiteral("+ 添加孩子"));
        QCOMPARE(card_texts(window), (QStringList{QStringLiteral("甲;男 | "), QStringLiteral("乙;女 | 2016-06-06"),
                                                  QStringLiteral("丙;男 | 2020-02-02")}));
        for (const QComboBox* combo : {window.input_child_combo, window.history_child_combo, window.analysis_child_combo}) {
            QCOMPARE(combo_entries(combo), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
            QCOMPARE(combo->currentIndex(), 0);
        }
    }

    void blank_names_are_refused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("spaces") << QStringLiteral("   ") << QString();
        QTest::newRow("full-width spaces") << QStringLiteral("\u3000\u3000") << QString();
        QTest::newRow("em and no-break spaces") << QStringLiteral("\u2003\u00a0 ") << QString();
        QTest::newRow("surrounded") << QStringLiteral("\u3000 小 红 \t") << QStringLiteral("小 红");
    }
    void blank_names_are_refused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        freeze_clock("2031-03-09 23:59:59");
        AddChildDialog dialog;
        dialog.show();
        type_text(dialog.name_input, typed);
        type_text(dialog.note_input, QStringLiteral(" 备注 "));
        const auto warning = ModalAnswerer::answer_box(QMessageBox::Ok);
        click(&dialog, QStringLiteral("保存"));
        if (stored.isEmpty()) {
            QVERIFY(warning->shown);
            QCOMPARE(warning->title, QStringLiteral("提示"));
            QCOMPARE(warning->text, QStringLiteral("请输入孩子姓名"));
            QCOMPARE(warning->icon, QMessageBox::Warning);
            QVERIFY(dialog.isVisible());
            QVERIFY(!dialog.child_data);
            QCOMPARE(dialog.name_input->text(), typed);
        } else {
            QVERIFY(!warning->shown);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(dialog.child_data);
            QCOMPARE(QString::fromStdString(json_of(*dialog.child_data).dump()),
                     QStringLiteral(R"({"name":"%1","gender":"男","birthday":"%2","note":" 备注 "})")
                         .arg(stored, QStringLiteral("2031-03-09")));
        }
    }

    // Saving trims the name also when the field was left alone; what lies
    // inside it, and the note, stay exactly as stored.
    void an_untouched_name_is_saved_trimmed_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("saved");
        QTest::newRow("spaces") << QStringLiteral(" 小兰 ") << QStringLiteral("小兰");
        QTest::newRow("full-width space and tab") << QStringLiteral("\u3000小兰\t") << QStringLiteral("小兰");
        QTest::newRow("inside kept") << QStringLiteral(" 小\u00a0 兰\r\n") << QStringLiteral("小\u00a0 兰");
        QTest::newRow("nothing around") << QStringLiteral("小兰") << QStringLiteral("小兰");
    }

    void an_untouched_name_is_saved_trimmed()
    {
        QFETCH(QString, stored);
        QFETCH(QString, saved);
        TempDataDir dir;
        const auto registry = [](const QString& name) {
            Child child;
            child.set_utf8("id", "a");
            child.set("name", name);
            child.set_utf8("gender", "男");
            child.set_utf8("birthday", "2016-06-06");
            child.set_utf8("note", " 原样 ");
            return on_disk(QString::fromStdString(Json::array({json_of(child)}).dump(2)));
        };
        dir.write("children.json", registry(stored));
        MainWindow window;
        window.show();
        show_tab(window.tabs, 1);
        ModalAnswerer::on_next_modal([](QWidget* modal) {
            auto* dialog = qobject_cast<AddChildDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            // Only the gender changes; the name field is never touched.
            choose(dialog->gender_combo, 1);
            QTest::mouseClick(button_with_text(dialog, QStringLiteral("保存")), Qt::LeftButton);
        });
        click(children_card(window, 0), QStringLiteral("编辑"));
        QCOMPARE(dir.read("children.json"), registry(saved).replace("\"男\"", "\"女\""));
        QCOMPARE(card_texts(window), QStringList{saved + QStringLiteral(";女 | 2016-06-06")});
    }

    void the_dialog_falls_back_for_odd_stored_children_data()
    {
        QTest::addColumn<QByteArray>("child");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QDate>("birthday");
        const QDate today(2031, 3, 9);
        QTest::newRow("complete") << QByteArray(R"({"id":"1","name":"n","gender":"女","birthday":"2015-03-04","note":"x"})") << QStringLiteral("女") << QDate(2015, 3, 4);
        QTest::newRow("no gender, no birthday") << QByteArray(R"({"id":"1","name":"n"})") << QStringLiteral("男") << today;
        QTest::newRow("unknown gender, empty birthday") << QByteArray(R"({"id":"1","name":"n","gender":"未知","birthday":""})") << QStringLiteral("男") << today;
        QTest::newRow("birthday in another form") << QByteArray(R"({"id":"1","name":"n","gender":"女","birthday":"2015/03/04"})") << QStringLiteral("女") << today;
        QTest::newRow("a date before the calendar reform") << QByteArray(R"({"id":"1","name":"n","gender":"女","birthday":"1700-01-01"})") << QStringLiteral("女") << QDate(1700, 1, 1);
        QTest::newRow("impossible date") << QByteArray(R"({"id":"1","name":"n","gender":"女","birthday":"2015-02-30"})") << QStringLiteral("女") << today;
    }
    void the_dialog_falls_back_for_odd_stored_children()
    {
        QFETCH(QByteArray, child);
        QFETCH(QString, gender);
        QFETCH(QDate, birthday);
        freeze_clock("2031-03-09 23:59:59");
        AddChildDialog dialog(nullptr, stored_object_of<Child>(Json::parse(child.toStdString())));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("编辑孩子"));
        QCOMPARE(dialog.gender_combo->currentText(), gender);
        QCOMPARE(dialog.birthday_input->date(), birthday);
        click(&dialog, QStringLiteral("保存"));
        QVERIFY(dialog.child_data);
        QCOMPARE(QString::fromStdString((*dialog.child_data).stored_utf8("gender").value()), gender);
        QCOMPARE(QString::fromStdString((*dialog.child_data).stored_utf8("birthday").value()),
                 birthday.toString(QStringLiteral("yyyy-MM-dd")));
    }

    void the_dialog_as_built()
    {
        freeze_clock("2031-03-09 00:00:00");
        AddChildDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("添加孩子"));
        QCOMPARE(dialog.size(), QSize(400, 280));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.name_input->placeholderText(), QStringLiteral("请输入孩子姓名"));
        QCOMPARE(dialog.note_input->placeholderText(), QStringLiteral("备注信息（可选）"));
        QCOMPARE(dialog.birthday_input->displayFormat(), QStringLiteral("yyyy-MM-dd"));
        QVERIFY(dialog.birthday_input->calendarPopup());
        QCOMPARE(dialog.birthday_input->date(), QDate(2031, 3, 9));
        QCOMPARE(dialog.gender_combo->count(), 2);
        QCOMPARE(dialog.gender_combo->itemText(0), QStringLiteral("男"));
        QCOMPARE(dialog.gender_combo->itemText(1), QStringLiteral("女"));
    }

    void cancelling_or_closing_changes_nothing()
    {
        TempDataDir dir;
        const QByteArray registry = R"([{"id":"a","name":"甲","gender":"男"}])";
        dir.write("children.json", registry);
        MainWindow window;
        window.show();
        ModalAnswerer::on_next_modal([](QWidget* modal) {
            auto* dialog = qobject_cast<AddChildDialog*>(modal);
            type_text(dialog->name_input, QStringLiteral("乙"));
            QTest::mouseClick(button_with_text(dialog, QStringLiteral("取消")), Qt::LeftButton);
        });
        click(window.children_tab, QStringLiteral("+ 添加孩子"));
        ModalAnswerer::on_next_modal([](QWidget* modal) {
            type_text(qobject_cast<AddChildDialog*>(modal)->name_input, QStringLiteral("丙"));
            modal->close();
        });
        click(children_card(window, 0), QStringLiteral("编辑"));
        QCOMPARE(dir.read("children.json"), registry);
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("甲;男 | ")});
    }

    // Two children of one name: the selectors and the delete question tell
    // them apart by their birthdays, and each card acts on its own child.
    void same_names_each_card_acts_on_its_own_child()
    {
        TempDataDir dir;
        dir.write("children.json", TWO_OF_ONE_NAME);
        dir.write("records_w1.json", "[]");
        dir.write("records_w2.json", "[]");
        MainWindow window;
        window.show();
        QCOMPARE(card_texts(window), (QStringList{QStringLiteral("王小明;男 | 2016-03-15"), QStringLiteral("王小明;男 | 2018-09-01")}));
        for (const QComboBox* combo : {window.input_child_combo, window.history_child_combo, window.analysis_child_combo})
            QCOMPARE(combo_entries(combo), (QStringList{FIRST_OF_ONE_NAME, SECOND_OF_ONE_NAME}));
        const auto question = ModalAnswerer::answer_box(QMessageBox::Yes);
        click(children_card(window, 1), QStringLiteral("删除"));
        QVERIFY(question->shown);
        QCOMPARE(question->text, QStringLiteral("确定要删除 王小明（2018-09-01） 吗？相关记录也会被删除。"));
        QCOMPARE(dir.read("children.json"), on_disk(R"([
  {
    "id": "w1",
    "name": "王小明",
    "gender": "男",
    "birthday": "2016-03-15"
  }
])"));
        QVERIFY(dir.exists("records_w1.json"));
        QVERIFY(!dir.exists("records_w2.json"));
        // The name is no longer shared: the birthday goes from the entries.
        QCOMPARE(combo_entries(window.history_child_combo), QStringList{QStringLiteral("王小明")});
    }

    void cards_show_names_as_plain_text()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"<b>甲</b>","gender":"男","birthday":"<br>"}])");
        MainWindow window;
        const QList<QLabel*> labels = children_card(window, 0)->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 2);
        for (const QLabel* label : labels)
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("<b>甲</b>;男 | <br>")});
    }

    void a_registry_damaged_meanwhile_is_told_once_per_action()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"<i>甲</i>","gender":"男"}])");
        MainWindow window;
        window.show();
        const QByteArray damaged = "[{\"id\": \"a\"";
        dir.write("children.json", damaged);

        const auto question = ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto error = ModalAnswerer::answer_box(QMessageBox::Ok);
        click(children_card(window, 0), QStringLiteral("删除"));
        QTRY_VERIFY(error->shown);
        QCOMPARE(question->text, QStringLiteral("确定要删除 <i>甲</i> 吗？相关记录也会被删除。"));
        QVERIFY2(error->text.startsWith(QStringLiteral("删除孩子失败: 文件 “")), qPrintable(error->text));
        QVERIFY2(!error->text.contains(QLatin1Char('\n')), qPrintable(error->text));
        QCOMPARE(error->text.count(dir.native_file(QStringLiteral("children.json"))), 1);
        QCOMPARE(dir.read("children.json"), damaged);
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("孩子名单读取失败，请检查数据文件后重试")});
    }

    void a_damaged_registry_is_reported_and_never_written()
    {
        TempDataDir dir;
        const QByteArray damaged = "[{\"id\":\"a\",\"name\":\"甲\",\"gender\":\"男\"},";
        dir.write("children.json", damaged);
        auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        MainWindow window;
        window.show();
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QVERIFY2(box->text.contains(dir.native_file(QStringLiteral("children.json"))), qPrintable(box->text));
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("孩子名单读取失败，请检查数据文件后重试")});

        answer_child_form(QStringLiteral("新"), false, QDate(2020, 1, 1), QString());
        box = ModalAnswerer::answer_box(QMessageBox::Ok);
        click(window.children_tab, QStringLiteral("+ 添加孩子"));
        QTRY_VERIFY(box->shown);
        QVERIFY2(box->text.startsWith(QStringLiteral("添加孩子失败: ")), qPrintable(box->text));
        QVERIFY(box->text.contains(dir.native_file(QStringLiteral("children.json"))));
        QCOMPARE(dir.read("children.json"), damaged);
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(TestChildrenTab)
#include "test_children_tab.moc"
