// What the user meets when the disk misbehaves in the middle of a change made
// through the window: the "错误" box, never the success box, and the data
// files exactly as they were.
#include "app/main_window.h"
#include "dialogs/add_child_dialog.h"
#include "dialogs/record_dialog.h"
#include "store/data_dir.h"
#include "support/child_form_answer.h"
#include "support/data_files.h"
#include "support/faulty_disk.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/one_child_files.h"
#include "support/save_meanwhile.h"
#include "support/temp_data_dir.h"
#include "support/typing.h"
#include "support/widget_lookup.h"
#include "support/window_reading.h"
#include "ui/plain_message_box.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace {

QStringList history_dates(const MainWindow& window)
{
    QStringList dates;
    for (int row = 0; row < window.history_table->rowCount(); ++row)
        dates << (window.history_table->item(row, 0) ? window.history_table->item(row, 0)->text() : QString());
    return dates;
}

// What the record form showed around its failed submit.
struct FormSeen {
    bool shown = false;
    bool open_after_failure = false;
    QString typed_after_failure;
};

// Answers the record form: types a place, presses 提交, notes whether the form
// is still there with the text in it once the error box was answered, and
// then presses 取消.
std::shared_ptr<FormSeen> submit_record_form()
{
    auto seen = std::make_shared<FormSeen>();
    ModalAnswerer::on_next_modal([seen](QWidget* modal) {
        auto* dialog = qobject_cast<RecordDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->shown = true;
        dialog->location_input->selectAll();
        type_text(dialog->location_input, QStringLiteral("社区医院"));
        QTest::mouseClick(button_with_text(dialog, QStringLiteral("提交")), Qt::LeftButton);
        seen->open_after_failure = dialog->isVisible();
        seen->typed_after_failure = dialog->location_input->text();
        // What was typed may go: the store failed, not the parent.
        PlainMessageBox::set_next_answer(QMessageBox::Yes);
        QTest::mouseClick(button_with_text(dialog, QStringLiteral("取消")), Qt::LeftButton);
    });
    return seen;
}

enum class Action { new_record, edit_record, delete_record, add_child, edit_child, delete_child };

struct ActionInfo {
    Action action;
    const char* name;
    const char* prefix;
    bool on_records;
};

const ActionInfo ACTIONS[] = {
    {Action::new_record, "record form submit (new)", "保存失败: ", true},
    {Action::edit_record, "record form submit (edit)", "保存失败: ", true},
    {Action::delete_record, "delete record", "删除记录失败: ", true},
    {Action::add_child, "add child", "添加孩子失败: ", false},
    {Action::edit_child, "edit child", "编辑孩子失败: ", false},
    {Action::delete_child, "delete child", "删除孩子失败: ", false},
};

// Schedules the answer to the form or question that `action` opens first.
// Only the POSIX fault cases use it.
[[maybe_unused]] std::shared_ptr<FormSeen> answer_first_window(Action action)
{
    switch (action) {
    case Action::new_record:
    case Action::edit_record:
        return submit_record_form();
    case Action::add_child:
        answer_child_form(QStringLiteral("小红"));
        break;
    case Action::edit_child:
        answer_child_form(QStringLiteral("小明明"));
        break;
    case Action::delete_record:
    case Action::delete_child:
        // The question itself is checked by the history and children suites.
        PlainMessageBox::set_next_answer(QMessageBox::Yes);
        break;
    }
    return nullptr;
}

// Presses the button that starts `action`, on its tab.
// Only the POSIX fault cases use it.
[[maybe_unused]] void start(Action action, MainWindow& window)
{
    switch (action) {
    case Action::new_record:
        window.tabs->setCurrentIndex(2);
        click(window.input_tab, QStringLiteral("📝 录入新记录"));
        break;
    case Action::edit_record:
    case Action::delete_record:
        window.tabs->setCurrentIndex(3);
        click(window.history_table->cellWidget(0, 5),
              action == Action::edit_record ? QStringLiteral("编辑") : QStringLiteral("删除"));
        break;
    case Action::add_child:
        window.tabs->setCurrentIndex(1);
        click(window.children_tab, QStringLiteral("+ 添加孩子"));
        break;
    case Action::edit_child:
    case Action::delete_child:
        window.tabs->setCurrentIndex(1);
        click(children_card(window, 0), action == Action::edit_child ? QStringLiteral("编辑") : QStringLiteral("删除"));
        break;
    }
}

// The data files are as the test wrote them (or the registry empty when
// `child_gone`; `records_directory` still a directory when given), and the
// children tab and the history table show what they hold.
// Only the POSIX fault cases use it.
[[maybe_unused]] void check_files_and_views(const MainWindow& window, bool child_gone, const QString& records_directory,
                                            bool history_reread = false)
{
    QCOMPARE(read_data_file(QStringLiteral("children.json")), child_gone ? QByteArray("[]") : ONE_CHILD_REGISTRY);
    if (!records_directory.isEmpty())
        QVERIFY(QFileInfo(records_directory + QStringLiteral("/inside")).isDir());
    else
        QCOMPARE(read_data_file(ONE_CHILD_RECORDS_NAME), ONE_CHILD_RECORDS);
    QCOMPARE(data_dir_entries(), (QStringList{QStringLiteral("children.json"), ONE_CHILD_RECORDS_NAME}));
    if (child_gone) {
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("还没有添加孩子，点击右上角添加")});
        QCOMPARE(history_dates(window), QStringList());
    } else {
        QCOMPARE(card_texts(window), QStringList{QStringLiteral("小明;男 | 2018-05-01")});
        // A history read afresh from a directory in place of the records file shows none.
        QCOMPARE(history_dates(window), history_reread ? QStringList() : QStringList{QStringLiteral("2026-03-01")});
    }
}

// What another Kelvaro window saved: a child, and a record of 小明's, added
// to the files the test starts from.
const QByteArray OTHER_REGISTRY = R"([
  {
    "id": "20260101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2018-05-01",
    "note": "左眼弱"
  },
  {
    "id": "20261101000000",
    "name": "别的窗口加的",
    "gender": "女",
    "birthday": "2020-01-01",
    "note": ""
  }
])";

const QByteArray OTHER_RECORD = R"(  {
    "date": "2026-11-01",
    "notes": "别的窗口录的",
    "id": "20261101000000"
  })";

[[maybe_unused]] QByteArray other_records()
{
    return "[\n" + OTHER_RECORD + ",\n" + ONE_CHILD_RECORDS.mid(2);
}

} // namespace

class TestGuiFaults : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModalAnswerer::close_all_modals(); }

    void a_change_that_cannot_be_stored_is_told_and_loses_nothing_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        struct FaultRow {
            const char* name;
            Fault fault;
            const char* reason;
        };
        const FaultRow faults[] = {
            {"read-only directory", Fault::read_only, "：文件或其所在的文件夹不可写入（可能是只读的，或没有权限）"},
            {"disk full", Fault::disk_full, "：磁盘空间不足或系统资源不足"},
            {"file size limit", Fault::size_limit, "：写入出错，磁盘可能已满"},
            {"records file is a directory", Fault::records_directory, "：它不是普通文件"},
        };
        for (const ActionInfo& info : ACTIONS) {
            for (const FaultRow& fault : faults) {
                const bool on_directory = fault.fault == Fault::records_directory;
                // Children are added and edited without the records file.
                if (on_directory && !info.on_records && info.action != Action::delete_child)
                    continue;
                const bool deleting = on_directory && info.action == Action::delete_child;
                QTest::addRow("%s, %s", info.name, fault.name)
                    << int(info.action) << int(fault.fault) << QString::fromUtf8(deleting ? "无法删除文件 “" : fault.reason);
            }
        }
    }

    void a_change_that_cannot_be_stored_is_told_and_loses_nothing()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, action);
        QFETCH(int, fault);
        QFETCH(QString, reason);
        const ActionInfo& info = ACTIONS[action];
        const bool records_directory = static_cast<Fault>(fault) == Fault::records_directory;
        TempDataDir root;
        FaultyDisk disk(root.path(), static_cast<Fault>(fault), ONE_CHILD_RECORDS_NAME);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        DATA_DIR = disk.data_dir();
        write_data_file(QStringLiteral("children.json"), ONE_CHILD_REGISTRY);
        write_data_file(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        MainWindow window;
        window.show();
        QCOMPARE(history_dates(window), QStringList{QStringLiteral("2026-03-01")});

        QVERIFY(disk.arm());
        const std::shared_ptr<FormSeen> form = answer_first_window(info.action);
        const auto error = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto anything_after = ModalAnswerer::answer_box(QMessageBox::Ok);
        start(info.action, window);
        disk.disarm();

        QVERIFY(error->shown);
        QCOMPARE(error->title, QStringLiteral("错误"));
        QCOMPARE(error->icon, QMessageBox::Critical);
        const QString named = info.on_records || records_directory ? ONE_CHILD_RECORDS_NAME : QStringLiteral("children.json");
        QVERIFY2(error->text.startsWith(QString::fromUtf8(info.prefix)) && error->text.contains(named)
                     && error->text.contains(reason),
                 qPrintable(error->text));
        QVERIFY2(!anything_after->shown, qPrintable(anything_after->title + QLatin1Char(' ') + anything_after->text));
        if (form) {
            QVERIFY(form->shown);
            QVERIFY(form->open_after_failure);
            QCOMPARE(form->typed_after_failure, QStringLiteral("社区医院"));
        }

        // A child whose records file cannot be removed stays, with the file;
        // the refresh after it reads the history again.
        check_files_and_views(window, false, records_directory ? disk.records_path() : QString(),
                              records_directory && info.action == Action::delete_child);
#else
        QSKIP("fault injection needs POSIX");
#endif
    }

    void another_programs_save_meanwhile_is_kept_data()
    {
        QTest::addColumn<int>("action");
        for (const ActionInfo& info : ACTIONS)
            QTest::newRow(info.name) << int(info.action);
    }

    // Where the lock on the data folder cannot hold, another window may save
    // between this one's read and its write: a new child or record is added
    // to what the other saved, anything else is refused, and nothing the
    // other saved is lost.
    void another_programs_save_meanwhile_is_kept()
    {
#ifdef Q_OS_LINUX
        QFETCH(int, action);
        const ActionInfo& info = ACTIONS[action];
        const bool adds = info.action == Action::new_record || info.action == Action::add_child;
        TempDataDir dir;
        dir.write(QStringLiteral("children.json"), ONE_CHILD_REGISTRY);
        dir.write(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        MainWindow window;
        window.show();
        const QString file = info.on_records ? ONE_CHILD_RECORDS_NAME : QStringLiteral("children.json");
        const QByteArray others = info.on_records ? other_records() : OTHER_REGISTRY;
        another_save_before_next_lock = [&]() { save_as_another_program(dir.file(file), others); };

        const std::shared_ptr<FormSeen> form = answer_first_window(info.action);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto anything_after = ModalAnswerer::answer_box(QMessageBox::Ok);
        start(info.action, window);
        QVERIFY2(!another_save_before_next_lock, "the program never locked the file before replacing it");
        another_save_before_next_lock = nullptr;

        QVERIFY(!anything_after->shown);
        // The file the change did not touch is as it was.
        QCOMPARE(dir.read(info.on_records ? QStringLiteral("children.json") : ONE_CHILD_RECORDS_NAME),
                 info.on_records ? ONE_CHILD_REGISTRY : ONE_CHILD_RECORDS);
        if (adds) {
            QCOMPARE(box->shown ? box->title : QString(), info.on_records ? QStringLiteral("成功") : QString());
            // Both are there: what the other saved, byte for byte, and this one's addition.
            const QByteArray now = dir.read(file);
            if (info.on_records) {
                QVERIFY2(now.endsWith(others.mid(1)), now.constData());
                QVERIFY2(now.startsWith("[\n  {\n    \"date\": \""), now.constData());
                QVERIFY2(now.mid(0, now.size() - others.size()).contains("社区医院"), now.constData());
            } else {
                QVERIFY2(now.startsWith(others.chopped(2) + ",\n  {\n"), now.constData());
                QVERIFY2(now.contains("\"name\": \"小红\""), now.constData());
            }
            return;
        }
        QCOMPARE(box->title, QStringLiteral("错误"));
        QVERIFY2(box->text.startsWith(QString::fromUtf8(info.prefix)
                                      + QStringLiteral("无法保存文件 “%1”：Kelvaro 读取它之后，它在别处被改动了").arg(dir.native_file(file))),
                 qPrintable(box->text));
        QCOMPARE(dir.read(file), others);
        QCOMPARE(data_dir_entries(), (QStringList{QStringLiteral("children.json"), ONE_CHILD_RECORDS_NAME}));
        if (form) {
            QVERIFY(form->open_after_failure);
            QCOMPARE(form->typed_after_failure, QStringLiteral("社区医院"));
        }
#else
        QSKIP("the other program's save is timed by a call this test puts in place on Linux");
#endif
    }
};

QTEST_MAIN(TestGuiFaults)
#include "test_gui_faults.moc"
