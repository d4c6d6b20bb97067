// The program's message boxes: what each kind shows, that user text is never
// read as markup, and answering a box without showing it.
#include "support/modal_answerer.h"
#include "ui/plain_message_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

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

// How a box laid out its text, read from its label as Qt paints it.
struct LaidOut {
    QStringList lines;       // each line as given, without the marks
    bool fits = true;        // every line within the label's width
    int lines_with_ink = 0;  // the label's picture: bands of rows with text in them
    int box_width = 0;
    QString accessible_name;
};

// Qt's own line breaking at the label's width, as QLabel paints plain text.
LaidOut lay_out(QLabel& label)
{
    LaidOut seen;
    QString text = label.text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout.setTextOption(option);
    const qreal width = label.contentsRect().width();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString shown = text.mid(line.textStart(), line.textLength());
        shown.remove(QChar(0x2060));
        shown.remove(QChar(0x200B));
        shown.remove(QChar::LineSeparator);
        seen.lines << shown;
        seen.fits = seen.fits && line.naturalTextWidth() <= width + 0.5;
    }
    layout.endLayout();

    const QImage picture = label.grab().toImage();
    bool in_band = false;
    for (int y = 0; y < picture.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < picture.width() && !ink; ++x)
            ink = qGray(picture.pixel(x, y)) < 128;
        seen.lines_with_ink += ink && !in_band;
        in_band = ink;
    }
    return seen;
}

std::shared_ptr<LaidOut> lay_out_next_box()
{
    auto seen = std::make_shared<LaidOut>();
    ModalAnswerer::on_next_modal([seen](QWidget* modal) {
        auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            *seen = lay_out(*label);
            seen->box_width = modal->frameGeometry().width();
            seen->accessible_name = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
        modal->close();
    });
    return seen;
}

// A path a parent could have: Chinese folder names, spaces, hyphens.
const QString LONG_PATH = QStringLiteral(
    "C:\\Users\\张小明 的电脑\\AppData\\Local\\Programs\\Kelvaro\\KelvaroData\\"
    "Kelvaro备份-20240105-093500-恢复前\\records_20240301090000.json");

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

    void a_long_path_breaks_only_after_a_separator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("on a line of its own") << QStringLiteral("备份完成\n\n备份保存在：\n%1") << LONG_PATH;
        QTest::newRow("quoted in a sentence")
            << QStringLiteral("无法读取文件 “%1”：文件不存在，可能在程序运行时被移走或删除") << LONG_PATH;
        QTest::newRow("a Linux path in brackets")
            << QStringLiteral("孩子编号 “../x” 不能用作文件名，无法确定其记录文件（%1）")
            << QStringLiteral("/home/张小明/下载的 文件/Kelvaro (旧)/KelvaroData/Kelvaro备份-20240105-093500-恢复前");
    }

    // Wrapped lines of a box end inside a path only right after a separator,
    // so every folder name reads whole; the text is still the one given.
    void a_long_path_breaks_only_after_a_separator()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        const QString message = text.arg(path);
        const auto seen = lay_out_next_box();
        PlainMessageBox::information(nullptr, message);

        QVERIFY2(seen->lines.size() > 1, "the box did not wrap its text: no case to check");
        QCOMPARE(seen->lines.join(QString()), QString(message).remove(QLatin1Char('\n')));
        const int path_start = message.indexOf(path);
        int at = 0;
        int breaks_in_path = 0;
        for (int line = 0; line + 1 < seen->lines.size(); ++line) {
            at += seen->lines[line].size();
            if (message.at(at) == QLatin1Char('\n')) {
                ++at;
                continue;
            }
            if (at > path_start && at < path_start + path.size()) {
                ++breaks_in_path;
                QVERIFY2(message.at(at - 1) == QLatin1Char('\\') || message.at(at - 1) == QLatin1Char('/'),
                         qPrintable(QStringLiteral("line %1 ends inside a folder name: “%2”")
                                        .arg(line + 1)
                                        .arg(seen->lines[line])));
            }
        }
        QVERIFY2(breaks_in_path > 0, "the path fitted on one line: no case to check");
        QVERIFY2(seen->fits, "a line is wider than the box shows");
        int non_empty = 0;
        for (const QString& line : seen->lines)
            non_empty += !line.trimmed().isEmpty();
        QCOMPARE(seen->lines_with_ink, non_empty);
        QVERIFY(seen->box_width <= QGuiApplication::primaryScreen()->availableGeometry().width());
        QCOMPARE(seen->accessible_name, message);
    }

    // Ctrl+C copies the box as Qt does on Windows, with the path as given.
    void copying_a_box_gives_its_text_as_given()
    {
        const QString message = QStringLiteral("备份完成\n\n备份保存在：\n%1").arg(LONG_PATH);
        QGuiApplication::clipboard()->clear();
        ModalAnswerer::on_next_modal([](QWidget* modal) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key_C,
                            Qt::ControlModifier);
            modal->close();
        });
        PlainMessageBox::information(nullptr, message);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied.contains(QLatin1Char('\n') + message + QLatin1Char('\n')), qPrintable(copied));
        QVERIFY(copied.contains(QStringLiteral("成功")));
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
