// The program's message boxes: what each kind shows, that user text is never
// read as markup, and answering a box without showing it.
#include "support/modal_answerer.h"
#include "ui/plain_message_box.h"

#include <QAbstractButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

enum class Kind { critical, warning, information, question };

// Opens a box of `kind` with `text` and returns what it answered (OK for the
// kinds that only inform).
QMessageBox::StandardButton open_box(Kind kind, const QString& text)
{
    switch (kind) {
    case Kind::critical:
        PlainMessageBox::critical(nullptr, text);
        break;
    case Kind::warning:
        PlainMessageBox::warning(nullptr, text);
        break;
    case Kind::information:
        PlainMessageBox::information(nullptr, text);
        break;
    case Kind::question:
        return PlainMessageBox::question(nullptr, text);
    }
    return QMessageBox::Ok;
}

struct Shown {
    SeenBox box;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers the next box with OK or Yes, noting what it showed and how it lays
// out its text.
std::shared_ptr<Shown> accept_next_box()
{
    auto seen = std::make_shared<Shown>();
    ModalAnswerer::on_next_modal([seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen->box = SeenBox::of(*box);
        seen->format = box->textFormat();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTest::mouseClick(ok ? ok : box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    return seen;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestPlainMessageBox : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModalAnswerer::close_all_modals(); }

    void each_kind_shows_its_title_icon_and_buttons_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::newRow("critical") << Kind::critical << QStringLiteral("错误") << int(QMessageBox::Critical)
                                  << int(QMessageBox::Ok);
        QTest::newRow("warning") << Kind::warning << QStringLiteral("提示") << int(QMessageBox::Warning)
                                 << int(QMessageBox::Ok);
        QTest::newRow("information") << Kind::information << QStringLiteral("成功")
                                     << int(QMessageBox::Information) << int(QMessageBox::Ok);
        QTest::newRow("question") << Kind::question << QStringLiteral("确认") << int(QMessageBox::Question)
                                  << int(QMessageBox::Yes | QMessageBox::No);
    }

    void each_kind_shows_its_title_icon_and_buttons()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        // Names and paths come from the user: markup in them is shown as typed.
        const QString text = QStringLiteral("文件 “<b>a&amp;b</b>.json” 无法读取");
        const auto seen = accept_next_box();
        const QMessageBox::StandardButton answer = open_box(kind, text);
        QVERIFY(seen->box.shown);
        QCOMPARE(seen->box.title, title);
        QCOMPARE(int(seen->box.icon), icon);
        QCOMPARE(int(seen->box.buttons), buttons);
        QCOMPARE(seen->box.text, text);
        QCOMPARE(seen->format, Qt::PlainText);
        QCOMPARE(answer, kind == Kind::question ? QMessageBox::Yes : QMessageBox::Ok);
    }

    // A question comes before data is deleted or replaced: a key pressed
    // without looking answers No, as the focus starts on No.
    void a_question_answers_no_to_keys_pressed_without_looking_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("space") << int(Qt::Key_Space);
    }

    void a_question_answers_no_to_keys_pressed_without_looking()
    {
        QFETCH(int, key);
        const auto seen = ModalAnswerer::press_key_in_box(Qt::Key(key));
        QCOMPARE(PlainMessageBox::question(nullptr, QStringLiteral("确定要删除这条记录吗？")), QMessageBox::No);
        QVERIFY(seen->shown);
        QCOMPARE(seen->default_button, QMessageBox::No);
        QCOMPARE(seen->escape_button, QMessageBox::No);
        QVERIFY(seen->closed_by_key);
    }

    void the_seam_answers_as_the_real_box_would_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << int(QMessageBox::Yes);
        QTest::newRow("No") << int(QMessageBox::No) << int(QMessageBox::No);
        QTest::newRow("closed") << int(QMessageBox::NoButton) << int(QMessageBox::No);
    }

    // The real box and one answered without showing give the same answer.
    void the_seam_answers_as_the_real_box_would()
    {
        QFETCH(int, button);
        QFETCH(int, answer);
        const auto seen = ModalAnswerer::answer_box(QMessageBox::StandardButton(button));
        QCOMPARE(int(PlainMessageBox::question(nullptr, QStringLiteral("确定要删除这条记录吗？"))), answer);
        QVERIFY(seen->shown);

        PlainMessageBox::set_next_answer(QMessageBox::StandardButton(button));
        QCOMPARE(int(PlainMessageBox::question(nullptr, QStringLiteral("确定要删除这条记录吗？"))), answer);
        const QList<PlainMessageBox::Unshown> unshown = PlainMessageBox::take_unshown();
        QCOMPARE(unshown.size(), 1);
        QCOMPARE(int(unshown.first().answer), answer);
    }

    void queued_answers_are_used_one_per_box_without_showing_any()
    {
        // Should a box show after all, this closes it and tells.
        const auto shown = ModalAnswerer::watch_next_modal();
        PlainMessageBox::set_next_answer(QMessageBox::No);
        PlainMessageBox::set_next_answer(QMessageBox::Ok);
        PlainMessageBox::set_next_answer(QMessageBox::Yes);
        QCOMPARE(PlainMessageBox::question(nullptr, QStringLiteral("第一个")), QMessageBox::No);
        PlainMessageBox::critical(nullptr, QStringLiteral("第二个"));
        QCOMPARE(PlainMessageBox::question(nullptr, QStringLiteral("第三个")), QMessageBox::Yes);
        QVERIFY(!shown->shown);

        const QList<PlainMessageBox::Unshown> unshown = PlainMessageBox::take_unshown();
        QCOMPARE(unshown.size(), 3);
        QCOMPARE(unshown[0].title, QStringLiteral("确认"));
        QCOMPARE(unshown[0].text, QStringLiteral("第一个"));
        QCOMPARE(unshown[0].answer, QMessageBox::No);
        QCOMPARE(unshown[1].title, QStringLiteral("错误"));
        QCOMPARE(unshown[1].text, QStringLiteral("第二个"));
        QCOMPARE(unshown[1].answer, QMessageBox::Ok);
        QCOMPARE(unshown[2].answer, QMessageBox::Yes);
        QVERIFY(PlainMessageBox::take_unshown().isEmpty());
    }

    void once_the_queue_is_empty_boxes_show_again()
    {
        PlainMessageBox::set_next_answer(QMessageBox::Ok);
        PlainMessageBox::warning(nullptr, QStringLiteral("不显示"));
        const auto seen = ModalAnswerer::answer_box(QMessageBox::Ok);
        PlainMessageBox::warning(nullptr, QStringLiteral("显示"));
        QVERIFY(seen->shown);
        QCOMPARE(seen->text, QStringLiteral("显示"));
        QCOMPARE(PlainMessageBox::take_unshown().size(), 1);
    }

    void unused_answers_are_dropped_and_counted()
    {
        PlainMessageBox::set_next_answer(QMessageBox::Yes);
        PlainMessageBox::set_next_answer(QMessageBox::No);
        QCOMPARE(PlainMessageBox::drop_next_answers(), 2);
        QCOMPARE(PlainMessageBox::drop_next_answers(), 0);
        const auto seen = ModalAnswerer::answer_box(QMessageBox::Yes);
        QCOMPARE(PlainMessageBox::question(nullptr, QStringLiteral("显示")), QMessageBox::Yes);
        QVERIFY(seen->shown);
        QVERIFY(PlainMessageBox::take_unshown().isEmpty());
    }
};

QTEST_MAIN(TestPlainMessageBox)
#include "test_plain_message_box.moc"
