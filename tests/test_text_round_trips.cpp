// Texts come back exactly as they were typed or stored: through the record
// form and the child form, fields left alone and fields typed into, in both
// directions. And an edit or a delete in the history table acts on the row
// the user chose, even when records share an id.
#include "app/main_window.h"
#include "dialogs/add_child_dialog.h"
#include "dialogs/record_dialog.h"
#include "support/file_texts.h"
#include "ui/plain_message_box.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/record_form_answer.h"
#include "support/temp_data_dir.h"
#include "support/typing.h"
#include "support/window_reading.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

namespace {

// A text as it stands between the quotes of a data file, escaped by hand.
QString quoted(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': escaped += QStringLiteral("\\\""); break;
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += c;
        }
    }
    return escaped;
}

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Pastes `text` into `widget` with Ctrl+V, as a parent pastes from elsewhere.
void paste_into(QWidget* widget, const QString& text)
{
    QApplication::clipboard()->setText(text);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

QString registry_with(const QString& name, const QString& note)
{
    return QStringLiteral("[\n  {\n    \"id\": \"c\",\n    \"name\": \"%1\",\n    \"gender\": \"男\",\n"
                          "    \"birthday\": \"2018-05-01\",\n    \"note\": \"%2\"\n  }\n]")
        .arg(quoted(name), quoted(note));
}

// The texts of a data file as the program reads them back.
QString record_with_texts(const QString& text, const QString& notes, const QString& naked_right)
{
    return form_record({{"date", QStringLiteral("2026-03-01")},
                        {"time", QStringLiteral("09:00")},
                        {"location", quoted(text)},
                        {"doctor", quoted(text)},
                        {"naked_right", naked_right},
                        {"notes", quoted(notes)},
                        {"id", QStringLiteral("R1")}});
}

QPushButton* button_in(const QWidget* root, const QString& caption)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

class TestTextRoundTrips : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModalAnswerer::close_all_modals(); }

    // What the notes field holds once `text` is pasted into it: a multi-line
    // field turns every line break it is given into its own, a line feed.
    void awkward_texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pasted_notes");
        const auto row = [](const char* name, const QString& text, const QString& pasted) {
            QTest::newRow(name) << text << pasted;
        };
        row("no-break space", u("右眼\u00A0近视"), u("右眼\u00A0近视"));
        row("line separator U+2028", u("第一行\u2028第二行"), u("第一行\u2028第二行"));
        row("CR LF", u("第一行\r\n第二行"), u("第一行\n第二行"));
        row("lone CR", u("第一行\r第二行"), u("第一行\n第二行"));
        row("40,000 characters", QString(40000, QChar(0x957F)), QString(40000, QChar(0x957F)));
        // Built without fromUtf8, which would take it for a byte-order mark.
        const QString zero_width_no_break = QString(QChar(0xFEFF)) + u("小明");
        row("leading U+FEFF", zero_width_no_break, zero_width_no_break);
        row("combining marks", u("e\u0301\u0323 ก\u0e35"), u("e\u0301\u0323 ก\u0e35"));
        row("astral emoji", u("👁️😀👨‍👩‍👧"), u("👁️😀👨‍👩‍👧"));
        row("spaces around and a tab", u("  左眼\t弱  "), u("  左眼\t弱  "));
    }

    void an_untouched_record_text_survives_an_edit_data() { awkward_texts_data(); }
    void an_untouched_record_text_survives_an_edit()
    {
        QFETCH(QString, text);
        TempDataDir dir;
        dir.write("children.json", on_disk(registry_with(u("小明"), QString())));
        dir.write("records_c.json", records_file({record_with_texts(text, text, QStringLiteral("4.8"))}));
        MainWindow window;
        window.show();
        show_tab(window.tabs, 3);

        QString shown_location;
        const auto form = answer_record_form(
            [&shown_location](RecordDialog* dialog) {
                shown_location = dialog->location_input->text();
                retype(dialog->naked_right, QStringLiteral("4.9"));
            },
            Ending::submit);
        QTest::mouseClick(history_row_button(window, 0, QStringLiteral("编辑")), Qt::LeftButton);
        QVERIFY(form->shown);
        QCOMPARE(shown_location, text);
        QCOMPARE(dir.read("records_c.json"), records_file({record_with_texts(text, text, QStringLiteral("4.9"))}));
    }

    void a_typed_record_text_is_stored_and_shown_again_data() { awkward_texts_data(); }
    void a_typed_record_text_is_stored_and_shown_again()
    {
        QFETCH(QString, text);
        QFETCH(QString, pasted_notes);
        TempDataDir dir;
        dir.write("children.json", on_disk(registry_with(u("小明"), QString())));
        dir.write("records_c.json", records_file({record_with_texts(QString(), QString(), QString())}));
        {
            RecordDialog typing(nullptr, QStringLiteral("c"), RecordManager::get_records(QStringLiteral("c"))[0], 0);
            typing.show();
            QVERIFY(QTest::qWaitForWindowExposed(&typing));
            paste_into(typing.location_input, text);
            paste_into(typing.doctor_input, text);
            paste_into(typing.notes_input, text);
            PlainMessageBox::set_next_answer(QMessageBox::Ok);
            QTest::mouseClick(button_in(&typing, QStringLiteral("提交")), Qt::LeftButton);
            QCOMPARE(typing.result(), int(QDialog::Accepted));
        }
        const QByteArray stored = records_file({record_with_texts(text, pasted_notes, QString())});
        QCOMPARE(dir.read("records_c.json"), stored);

        // Read back, the form shows the texts, and saving it untouched keeps them.
        RecordDialog reading(nullptr, QStringLiteral("c"), RecordManager::get_records(QStringLiteral("c"))[0], 0);
        QCOMPARE(reading.location_input->text(), text);
        QCOMPARE(reading.doctor_input->text(), text);
        PlainMessageBox::set_next_answer(QMessageBox::Ok);
        reading.save();
        QCOMPARE(reading.result(), int(QDialog::Accepted));
        QCOMPARE(dir.read("records_c.json"), stored);
    }

    void an_untouched_child_text_survives_an_edit_data() { awkward_texts_data(); }
    void an_untouched_child_text_survives_an_edit()
    {
        QFETCH(QString, text);
        TempDataDir dir;
        dir.write("children.json", on_disk(registry_with(text, text)));
        MainWindow window;
        window.show();
        show_tab(window.tabs, 1);

        QString shown_name;
        QString shown_note;
        ModalAnswerer::on_next_modal([&shown_name, &shown_note](QWidget* modal) {
            auto* form = qobject_cast<AddChildDialog*>(modal);
            if (!form) {
                modal->close();
                return;
            }
            shown_name = form->name_input->text();
            shown_note = form->note_input->text();
            choose(form->gender_combo, 1);
            QTest::mouseClick(button_in(form, QStringLiteral("保存")), Qt::LeftButton);
        });
        click(children_card(window, 0), QStringLiteral("编辑"));
        QCOMPARE(shown_name, text);
        QCOMPARE(shown_note, text);
        // The name alone loses the white space around it, as on every save.
        const QString expected = registry_with(text.trimmed(), text).replace(u("\"男\""), u("\"女\""));
        QCOMPARE(dir.read("children.json"), on_disk(expected));
    }

    void a_typed_child_note_is_stored_as_typed_data() { awkward_texts_data(); }
    void a_typed_child_note_is_stored_as_typed()
    {
        QFETCH(QString, text);
        TempDataDir dir;
        dir.write("children.json", on_disk(registry_with(u("小明"), QString())));
        AddChildDialog form(nullptr, ChildManager::get_children()[0]);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        paste_into(form.note_input, text);
        QTest::mouseClick(button_in(&form, QStringLiteral("保存")), Qt::LeftButton);
        QVERIFY(form.child_data);
        QCOMPARE((*form.child_data).stored_utf8("note").value(), text.toStdString());
        QCOMPARE((*form.child_data).stored_utf8("name").value(), std::string("小明"));
    }

    void an_edit_acts_on_the_row_chosen_when_records_share_an_id()
    {
        TempDataDir dir;
        dir.write("children.json", on_disk(registry_with(u("小明"), QString())));
        const QString first = form_record({{"date", QStringLiteral("2026-03-01")}, {"time", QStringLiteral("09:00")}, {"naked_right", QStringLiteral("4.8")},
                                           {"id", QStringLiteral("R1")}});
        const QString second = form_record({{"date", QStringLiteral("2025-03-01")}, {"time", QStringLiteral("09:00")}, {"naked_right", QStringLiteral("4.6")},
                                            {"id", QStringLiteral("R1")}});
        dir.write("records_c.json", records_file({first, second}));
        MainWindow window;
        window.show();
        show_tab(window.tabs, 3);

        const auto form = answer_record_form([](RecordDialog* dialog) { retype(dialog->naked_right, QStringLiteral("4.7")); },
                                             Ending::submit);
        QTest::mouseClick(history_row_button(window, 1, QStringLiteral("编辑")), Qt::LeftButton);
        QVERIFY(form->shown);
        QVERIFY(form->box && form->box->title == QStringLiteral("成功"));
        const QString edited = form_record({{"date", QStringLiteral("2025-03-01")}, {"time", QStringLiteral("09:00")}, {"naked_right", QStringLiteral("4.7")},
                                            {"id", QStringLiteral("R1")}});
        QCOMPARE(dir.read("records_c.json"), records_file({first, edited}));

        PlainMessageBox::set_next_answer(QMessageBox::Yes);
        QTest::mouseClick(history_row_button(window, 1, QStringLiteral("删除")), Qt::LeftButton);
        QCOMPARE(dir.read("records_c.json"), records_file({first}));
        QCOMPARE(window.history_table->rowCount(), 1);
    }
};

QTEST_MAIN(TestTextRoundTrips)
#include "test_text_round_trips.moc"
