// Qt's own texts as a parent meets them, in Chinese: the context menu of the
// text fields, the buttons of the boxes, the print dialog; and a program
// without its translation still starting without a word.
#include "app/main_window.h"
#include "app/qt_translation.h"
#include "dialogs/record_dialog.h"
#include "file_menu/printer_presence.h"
#include "support/export_fixture.h"
#include "support/file_menu_answers.h"
#include "support/modal_answerer.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "ui/plain_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

// Chinese, or no words at all (such as the "..." of a button that browses).
bool has_chinese(const QString& text)
{
    bool letters = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
        letters = letters || c.isLetter();
    }
    return !letters;
}

// Right-clicks `target` as a mouse does and returns the entries of the menu
// that opens, then closes it.
QStringList context_menu_of(QWidget* target)
{
    auto entries = std::make_shared<QStringList>();
    QTimer::singleShot(0, [entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                entries->append(action->text().section(QLatin1Char('\t'), 0, 0));
        }
        menu->close();
    });
    const QPoint inside = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, target->mapToGlobal(inside));
    QApplication::sendEvent(target, &event);
    // The fields open the menu without waiting for it to close.
    if (!QTest::qWaitFor([entries] { return !entries->isEmpty(); }, 2000))
        return QStringList();
    return *entries;
}

// The captions of `box`'s buttons, left to right as laid out.
QStringList button_texts(const QWidget* box)
{
    QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
    std::sort(buttons.begin(), buttons.end(), [](const QAbstractButton* a, const QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QStringList texts;
    for (const QAbstractButton* button : buttons) {
        if (button->isVisibleTo(box) && !button->text().isEmpty())
            texts.append(button->text());
    }
    return texts;
}

} // namespace

class TestQtTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString loaded = QtTranslation::install(*qApp);
        QVERIFY2(!loaded.isEmpty(), "qtbase_zh_CN.qm not found: install qttranslations5-l10n");
    }
    void cleanup() { reset_seams(); }

    void text_fields_offer_their_menu_in_chinese_data()
    {
        QTest::addColumn<bool>("many_lines");
        QTest::newRow("a one-line field") << false;
        QTest::newRow("the notes") << true;
    }
    void text_fields_offer_their_menu_in_chinese()
    {
        QFETCH(bool, many_lines);
        TempDataDir dir;
        RecordDialog form(nullptr, QStringLiteral("a"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* target = many_lines ? form.notes_input->viewport() : static_cast<QWidget*>(form.location_input);
        const QStringList entries = context_menu_of(target);
        QVERIFY2(entries.contains(QStringLiteral("撤消(&U)")), qPrintable(entries.join(QLatin1Char('|'))));
        QVERIFY2(entries.contains(QStringLiteral("粘贴(&P)")), qPrintable(entries.join(QLatin1Char('|'))));
        for (const QString& entry : entries)
            QVERIFY2(has_chinese(entry), qPrintable(entry));
    }

    void boxes_answer_in_chinese_data()
    {
        QTest::addColumn<bool>("question");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("a question") << true << QStringList{QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")};
        QTest::newRow("a notice") << false << QStringList{QStringLiteral("确定")};
    }
    void boxes_answer_in_chinese()
    {
        QFETCH(bool, question);
        QFETCH(QStringList, buttons);
        auto seen = std::make_shared<QStringList>();
        ModalAnswerer::on_next_modal([seen](QWidget* modal) {
            *seen = button_texts(modal);
            modal->close();
        });
        if (question)
            PlainMessageBox::question(nullptr, QStringLiteral("确定要删除 测试宝宝 吗？"));
        else
            PlainMessageBox::notice(nullptr, QStringLiteral("没有找到打印机。"));
        QCOMPARE(*seen, buttons);
    }

    void the_print_dialog_speaks_chinese()
    {
#ifdef Q_OS_WIN
        QSKIP("the print dialog is the system's own on Windows, in the system's language");
#endif
        TempDataDir dir;
        write_export_fixture();
        MainWindow window;
        window.show();
        PrinterPresence::pretend(true);
        answer_export_dialog(0, QString());
        auto title = std::make_shared<QString>();
        auto buttons = std::make_shared<QStringList>();
        auto english = std::make_shared<QStringList>();
        ModalAnswerer::on_next_modal([title, buttons, english](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            *title = dialog->windowTitle();
            *buttons = button_texts(dialog);
            for (const QLabel* label : dialog->findChildren<QLabel*>()) {
                if (label->isVisibleTo(dialog) && !label->text().isEmpty() && !has_chinese(label->text()))
                    english->append(label->text());
            }
            dialog->reject();
        });
        choose_menu_item(&window, QStringLiteral("文件"), QStringLiteral("打印报告…"));
        QCOMPARE(*title, QStringLiteral("打印报告"));
        QVERIFY(!buttons->isEmpty());
        for (const QString& button : *buttons)
            QVERIFY2(has_chinese(button), qPrintable(buttons->join(QLatin1Char('|'))));
        QVERIFY2(buttons->contains(QStringLiteral("打印(&P)")) || buttons->contains(QStringLiteral("打印")),
                 qPrintable(buttons->join(QLatin1Char('|'))));
        QVERIFY2(english->isEmpty(), qPrintable(english->join(QLatin1Char('|'))));
    }

    void the_translation_beside_the_program_comes_first()
    {
        const QString system = QtTranslation::default_folders().constLast();
        QTemporaryDir empty;
        QTemporaryDir damaged;
        QFile bad(QDir(damaged.path()).filePath(QtTranslation::FILE_NAME));
        QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a translation") > 0);
        bad.close();
        QTemporaryDir beside;
        const QString copy = QDir(beside.path()).filePath(QtTranslation::FILE_NAME);
        QVERIFY(QFile::copy(QDir(system).filePath(QtTranslation::FILE_NAME), copy));
        QCOMPARE(QtTranslation::default_folders().constFirst(),
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")));

        QCOMPARE(QtTranslation::install(*qApp, {empty.path(), damaged.path(), beside.path(), system}), copy);
        QCOMPARE(QtTranslation::install(*qApp, {beside.path(), system}), copy);
    }

    void a_missing_translation_is_passed_over_in_silence()
    {
        QTemporaryDir empty;
        const auto anything = ModalAnswerer::watch_next_modal();
        QCOMPARE(QtTranslation::install(*qApp, {empty.path(), QDir(empty.path()).filePath(QStringLiteral("gone"))}),
                 QString());
        QVERIFY2(!anything->shown, qPrintable(anything->title));
    }
};

QTEST_MAIN(TestQtTexts)

#include "test_qt_texts.moc"
