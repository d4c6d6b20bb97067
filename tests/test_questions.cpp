// The questions asked before data is deleted or replaced, answered by a
// parent who presses Enter or Esc out of habit: the real box is shown, the
// key goes to whatever has the focus in it, and nothing on disk changes.
#include "app/main_window.h"
#include "backup/backup_writer.h"
#include "store/clock.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/export_fixture.h"
#include "support/file_menu_answers.h"
#include "support/folder_snapshot.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/rooted_data_dir.h"
#include "support/window_reading.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

enum class Question { delete_child, delete_record, restore, replace_export };

const QString MENU = QStringLiteral("文件");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The export fixture in a data folder of its own, a backup of it made
// before 小明 lost his records (so that restoring it would change the data),
// and a CSV file already where the export goes.
struct Household {
    Household()
    {
        write_export_fixture();
        backup = BackupWriter::write(dir.data(), backups.path());
        write_data_file(QStringLiteral("records_20240105093000.json"), "[]");
        csv = out.filePath(QStringLiteral("记录.csv"));
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly))
            file.write("an older export\r\n");
        window = std::make_unique<MainWindow>();
        window->show();
    }

    // Everything a wrong answer could change: the data folder, what lies
    // beside it, the backups and the export folder.
    QList<QMap<QString, QByteArray>> everything() const
    {
        return {folder_snapshot(dir.root()), folder_snapshot(backups.path()), folder_snapshot(out.path())};
    }

    RootedDataDir dir;
    QTemporaryDir backups;
    QTemporaryDir out;
    QString backup;
    QString csv;
    std::unique_ptr<MainWindow> window;
};

// Opens `question` the way a parent does, the windows before it answered;
// `answer` schedules the answers from the question on.
void ask(Household& home, Question question, const std::function<void()>& answer)
{
    MainWindow& window = *home.window;
    switch (question) {
    case Question::delete_child:
        show_tab(window.tabs, 1);
        answer();
        click(children_card(window, 1), QStringLiteral("删除"));
        break;
    case Question::delete_record:
        // 王"小红" is the child with a record since the backup.
        show_tab(window.tabs, 3);
        window.history_child_combo->setCurrentIndex(1);
        answer();
        QTest::mouseClick(history_row_button(window, 0, QStringLiteral("删除")), Qt::LeftButton);
        break;
    case Question::restore:
        answer_file_dialog(native(home.backup));
        answer();
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        break;
    case Question::replace_export:
        answer_export_dialog(0, native(home.csv));
        answer();
        choose_menu_item(&window, MENU, QStringLiteral("导出 CSV…"));
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Question)

class TestQuestions : public QObject {
    Q_OBJECT

private slots:
    void init() { freeze_clock("2026-12-24 09:30:05"); }
    void cleanup()
    {
        ModalAnswerer::close_all_modals();
        Clock::reset();
    }

    void enter_and_esc_change_nothing_data()
    {
        QTest::addColumn<Question>("question");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("asks");
        const struct {
            const char* name;
            Question question;
            const char* asks;
        } questions[] = {
            {"delete child", Question::delete_child, "确定要删除 王,\"小红\" 吗？相关记录也会被删除。"},
            {"delete record", Question::delete_record, "确定要删除这条记录吗？"},
            {"restore", Question::restore, "要用备份 “"},
            {"replace export", Question::replace_export, "文件 “"},
        };
        const struct {
            const char* name;
            Qt::Key key;
        } keys[] = {{"Return", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Esc", Qt::Key_Escape}};
        for (const auto& question : questions) {
            for (const auto& key : keys)
                QTest::addRow("%s, %s", question.name, key.name)
                    << question.question << int(key.key) << QString::fromUtf8(question.asks);
        }
    }

    void enter_and_esc_change_nothing()
    {
        QFETCH(Question, question);
        QFETCH(int, key);
        QFETCH(QString, asks);
        Household home;
        const auto before = home.everything();
        const QStringList cards = card_texts(*home.window);

        std::shared_ptr<SeenBox> seen;
        std::shared_ptr<SeenWindow> after_question;
        ask(home, question, [&] {
            seen = ModalAnswerer::press_key_in_box(Qt::Key(key));
            // Nothing may follow the question: no "成功" box, no error.
            after_question = ModalAnswerer::watch_next_modal();
        });

        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("确认"));
        QVERIFY2(seen->text.startsWith(asks), qPrintable(seen->text));
        QCOMPARE(seen->buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY2(!after_question->shown, qPrintable(after_question->class_name + QLatin1Char(' ') + after_question->title));
        ModalAnswerer::close_all_modals();
        QCOMPARE(home.everything(), before);
        QCOMPARE(card_texts(*home.window), cards);
        QCOMPARE(home.window->history_child_combo->count(), 2);
        QCOMPARE(seen->default_button, QMessageBox::No);
        QCOMPARE(seen->escape_button, QMessageBox::No);
        QVERIFY(seen->closed_by_key);
    }

    // The other way round: Yes still does what it says once it is pressed,
    // so the key test above is not passing on a box that never acts.
    void yes_pressed_itself_goes_ahead_data()
    {
        QTest::addColumn<Question>("question");
        QTest::newRow("delete child") << Question::delete_child;
        QTest::newRow("delete record") << Question::delete_record;
        QTest::newRow("restore") << Question::restore;
        QTest::newRow("replace export") << Question::replace_export;
    }

    void yes_pressed_itself_goes_ahead()
    {
        QFETCH(Question, question);
        Household home;
        const auto before = home.everything();
        std::shared_ptr<SeenBox> seen;
        ask(home, question, [&] {
            seen = ModalAnswerer::answer_box(QMessageBox::Yes);
            // The "成功" box that follows some of them.
            ModalAnswerer::answer_box(QMessageBox::Ok);
        });
        QVERIFY(seen->shown);
        QVERIFY(home.everything() != before);
        QCOMPARE(seen->default_button, QMessageBox::No);
    }
};

QTEST_MAIN(TestQuestions)
#include "test_questions.moc"
