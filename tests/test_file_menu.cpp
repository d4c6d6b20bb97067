// The "文件" menu as a parent uses it: reports, exports, backup and restore,
// the data folder and quitting, with every dialog answered as a person would.
#include "app/main_window.h"
#include "backup/backup_check.h"
#include "backup/backup_manifest.h"
#include "backup/backup_writer.h"
#include "backup/folder_identity.h"
#include "backup/restore.h"
#include "backup/restore_journal.h"
#include "file_menu/backup_picker.h"
#include "file_menu/export_dialog.h"
#include "file_menu/file_menu.h"
#include "file_menu/printer_presence.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/restore_journal_json.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/export_fixture.h"
#include "support/faulty_disk.h"
#include "support/file_menu_answers.h"
#include "support/folder_snapshot.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/pdf_reading.h"
#include "support/rooted_data_dir.h"
#include "support/temp_data_dir.h"
#include "support/two_children.h"
#include "support/typing.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QString MENU = QStringLiteral("文件");
const QString XIAOMING_RECORDS_NAME = QStringLiteral("records_20240105093000.json");

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Puts `bytes` into the backup as `name` with its manifest agreeing, as if
// the file had been so when the backup was made.
void agree_in_backup(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString manifest = QDir(folder).filePath(BackupManifest::FILE_NAME);
    auto entries = BackupManifest::parse(read_file(manifest), manifest);
    for (BackupManifest::Entry& entry : entries) {
        if (entry.name == name)
            entry = BackupManifest::entry_for({name, bytes});
    }
    QFile file(QDir(folder).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QFile listing(manifest);
    const QByteArray listed = BackupManifest::to_bytes(entries, QStringLiteral("2026-12-24 09:30:05"));
    QVERIFY(listing.open(QIODevice::WriteOnly) && listing.write(listed) == listed.size());
}

// What the backup picker offered.
struct SeenPicker {
    bool shown = false;
    QString title;
    QStringList entries;
    int chosen_first = -1;
};

// Answers the next modal window as the backup picker: chooses entry `row`
// and presses "选择", or "取消" when `row` is negative.
std::shared_ptr<SeenPicker> answer_backup_picker(int row)
{
    auto seen = std::make_shared<SeenPicker>();
    ModalAnswerer::on_next_modal([seen, row](QWidget* modal) {
        auto* picker = qobject_cast<BackupPicker*>(modal);
        if (!picker) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = picker->windowTitle();
        for (int i = 0; i < picker->list->count(); ++i)
            seen->entries.append(picker->list->item(i)->text());
        seen->chosen_first = picker->list->currentRow();
        if (row < 0) {
            click(picker, QStringLiteral("取消"));
            return;
        }
        QListWidget* list = picker->list;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
        click(picker, QStringLiteral("选择"));
    });
    return seen;
}

// The export fixture's data, the main window shown on it, and a folder of its
// own for what the menu writes.
struct ExportWindow {
    ExportWindow()
    {
        write_export_fixture();
        window = std::make_unique<MainWindow>();
        window->show();
    }

    TempDataDir dir;
    std::unique_ptr<MainWindow> window;
    QTemporaryDir out;
};

// The export fixture's data in a RootedDataDir, and a backup of it in a folder
// of its own for the restore tests to choose.
struct BackedUpFixture {
    BackedUpFixture()
    {
        write_export_fixture();
        backup = BackupWriter::write(dir.data(), target.path());
    }

    // Empties 小明's records since the backup; returns the data folder then.
    QMap<QString, QByteArray> empty_xiaoming_since() const
    {
        write_data_file(XIAOMING_RECORDS_NAME, "[]");
        return folder_snapshot(dir.data());
    }

    RootedDataDir dir;
    QTemporaryDir target;
    QString backup;
};

} // namespace

// Catches the URLs the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class TestFileMenu : public QObject {
    Q_OBJECT

private slots:
    void init() { freeze_clock("2026-12-24 09:30:05"); }
    void cleanup()
    {
        ModalAnswerer::close_all_modals();
        Clock::reset();
        PrinterPresence::pretend(std::nullopt);
    }

    void the_menu_and_its_items()
    {
        TempDataDir dir;
        MainWindow window;
        const QList<QAction*> menus = window.menuBar()->actions();
        QVERIFY(!menus.isEmpty());
        QCOMPARE(menus.first()->text(), MENU);
        QCOMPARE(menus.size(), 3);
        QCOMPARE(menus[1]->text(), QStringLiteral("查看"));
        QCOMPARE(menus[2]->text(), QStringLiteral("治疗"));
        QCOMPARE(menu_items(&window, MENU),
                 (QStringList{QStringLiteral("导出 PDF 报告…"), QStringLiteral("打印报告…"), QStringLiteral("导出 CSV…"),
                              QStringLiteral("导入…"), QStringLiteral("-"), QStringLiteral("备份数据…"), QStringLiteral("恢复备份…"),
                              QStringLiteral("-"), QStringLiteral("打开数据文件夹"), QStringLiteral("退出")}));
        // The five tabs are as they were.
        QCOMPARE(window.tabs->count(), 5);
    }

    // The menu goes before the one it is given, whatever that one is called.
    void the_menu_goes_before_the_menu_it_is_given()
    {
        TempDataDir dir;
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("帮助"));
        QMenu* before = window.menuBar()->addMenu(QStringLiteral("显示"));
        FileMenu::install(&window, FileMenu::Hooks{}, before);
        QStringList captions;
        for (const QAction* action : window.menuBar()->actions())
            captions << action->text();
        QCOMPARE(captions, (QStringList{QStringLiteral("帮助"), MENU, QStringLiteral("显示")}));
    }

    void pdf_report_of_the_chosen_child()
    {
        REQUIRE_POPPLER();
        const ExportWindow fixture;
        const QString pdf = fixture.out.filePath(QStringLiteral("红.pdf"));
        const auto seen = answer_export_dialog(1, native(pdf));
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(fixture.window.get(), MENU, QStringLiteral("导出 PDF 报告…"));

        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("导出 PDF 报告"));
        QCOMPARE(seen->children, (QStringList{QStringLiteral("小明"), QStringLiteral("王,\"小红\"")}));
        // The analysis tab's child comes first.
        QCOMPARE(seen->chosen_first, QStringLiteral("小明"));
        QVERIFY2(seen->suggested_path.endsWith(QStringLiteral("小明-视力检查报告-20261224.pdf")),
                 qPrintable(seen->suggested_path));
        QCOMPARE(done->title, QStringLiteral("成功"));
        QCOMPARE(done->text, QStringLiteral("PDF 报告已保存到：\n") + native(pdf));
        QVERIFY(read_file(pdf).startsWith("%PDF-"));
        const QString text = pdf_text(pdf);
        QVERIFY2(text.contains(QStringLiteral("王,\"小红\"")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("2024-03-01")));
        QVERIFY(!text.contains(QStringLiteral("2024-09-02")));
    }

    void an_existing_file_is_replaced_only_when_confirmed()
    {
        const ExportWindow fixture;
        const QString csv = fixture.out.filePath(QStringLiteral("records.csv"));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();

        const auto declined = answer_export_dialog(0, native(csv));
        const auto asked = ModalAnswerer::answer_box(QMessageBox::No);
        choose_menu_item(fixture.window.get(), MENU, QStringLiteral("导出 CSV…"));
        QVERIFY(declined->open_after_ok);
        QCOMPARE(asked->title, QStringLiteral("确认"));
        QCOMPARE(asked->text, QStringLiteral("文件 “%1” 已经存在，要替换它吗？").arg(native(csv)));
        QCOMPARE(read_file(csv), QByteArray("keep me"));

        answer_export_dialog(0, native(csv));
        ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(fixture.window.get(), MENU, QStringLiteral("导出 CSV…"));
        QCOMPARE(done->text, QStringLiteral("CSV 文件已保存到：\n") + native(csv));
        QVERIFY(read_file(csv).startsWith("\xEF\xBB\xBF孩子姓名,检查日期,"));
    }

    void csv_of_one_child_or_all_data()
    {
        QTest::addColumn<int>("steps_down");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("has_xiaoming");
        QTest::newRow("all children") << 0 << 4 << true;
        QTest::newRow("the second child") << 2 << 2 << false;
    }
    void csv_of_one_child_or_all()
    {
        QFETCH(int, steps_down);
        QFETCH(int, rows);
        QFETCH(bool, has_xiaoming);
        const ExportWindow fixture;
        const QString csv = fixture.out.filePath(QStringLiteral("记录"));
        const auto seen = answer_export_dialog(steps_down, native(csv));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(fixture.window.get(), MENU, QStringLiteral("导出 CSV…"));
        QCOMPARE(seen->children,
                 (QStringList{QStringLiteral("全部孩子"), QStringLiteral("小明"), QStringLiteral("王,\"小红\"")}));
        QCOMPARE(seen->chosen_first, QStringLiteral("全部孩子"));
        // The suffix is added when it was left out.
        const QByteArray bytes = read_file(csv + QStringLiteral(".csv"));
        QCOMPARE(bytes.count("\r\n"), rows);
        QCOMPARE(bytes.contains("\r\n小明,"), has_xiaoming);
    }

    // Children of one name are told apart by their birthday in the export
    // dialog's selector; each entry still exports its own child, and the file
    // is named after the name alone.
    void children_of_one_name_are_told_apart()
    {
        TempDataDir dir;
        write_data_file(QStringLiteral("children.json"), R"([
  {"id": "1", "name": "小明", "gender": "男", "birthday": "2015-01-01"},
  {"id": "2", "name": "小红", "gender": "女", "birthday": "2016-01-01"},
  {"id": "3", "name": "小明", "gender": "女", "birthday": "2017-01-01"},
  {"id": "4", "name": "小明", "gender": "男", "birthday": "2017-01-01"},
  {"id": "5", "name": "小明", "gender": "男"}
])");
        freeze_clock("2026-12-24 10:00:00");
        ExportDialog dialog(nullptr, ExportDialog::Kind::pdf, ChildManager::get_children(), QStringLiteral("3"));
        QStringList entries;
        for (int i = 0; i < dialog.child_combo->count(); ++i)
            entries << dialog.child_combo->itemText(i);
        QCOMPARE(entries, (QStringList{QStringLiteral("小明（2015-01-01）"), QStringLiteral("小红"),
                                       QStringLiteral("小明（2017-01-01，第 1 个）"),
                                       QStringLiteral("小明（2017-01-01，第 2 个）"), QStringLiteral("小明（未填生日）")}));
        QCOMPARE(dialog.child_combo->currentIndex(), 2);
        QCOMPARE(dialog.child_id(), QStringLiteral("3"));
        QVERIFY2(dialog.path_input->text().endsWith(QStringLiteral("小明-视力检查报告-20261224.pdf")),
                 qPrintable(dialog.path_input->text()));
        dialog.child_combo->setCurrentIndex(3);
        QCOMPARE(dialog.child_id(), QStringLiteral("4"));
    }

    // The menu hands the dialog the analysis tab's child by its id: of two
    // children called 王小明, the one chosen there is the one proposed, and
    // his CSV holds his records alone.
    void of_two_children_of_one_name_the_analysis_child_is_proposed()
    {
        TempDataDir dir;
        write_data_file(QStringLiteral("children.json"), TWO_OF_ONE_NAME);
        write_data_file(QStringLiteral("records_w1.json"), R"([{"date": "2024-01-05", "id": "r1"}])");
        write_data_file(QStringLiteral("records_w2.json"), R"([{"date": "2025-02-06", "id": "r2"}])");
        MainWindow window;
        window.show();
        show_tab(window.tabs, 4);
        choose(window.analysis_child_combo, 1);
        const auto pdf = answer_export_dialog(0, QString(), true);
        choose_menu_item(&window, MENU, QStringLiteral("导出 PDF 报告…"));
        QVERIFY(pdf->shown);
        QCOMPARE(pdf->children, (QStringList{FIRST_OF_ONE_NAME, SECOND_OF_ONE_NAME}));
        QCOMPARE(pdf->chosen_first, SECOND_OF_ONE_NAME);

        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("w2.csv"));
        const auto seen = answer_export_dialog(2, native(csv));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("导出 CSV…"));
        QCOMPARE(seen->chosen_first, QStringLiteral("全部孩子"));
        const QByteArray written = read_file(csv);
        // The ids, then the child's gender, birthday and note end the row.
        QVERIFY2(written.contains("2025-02-06") && written.contains(",\"=\"\"r2\"\"\",\"=\"\"w2\"\"\",")
                     && written.endsWith("\r\n"),
                 written.constData());
        QVERIFY2(!written.contains("2024-01-05") && !written.contains("w1"), written.constData());
    }

    void a_bare_file_name_goes_into_the_folder_last_named()
    {
        TempDataDir dir;
        write_export_fixture();
        QTemporaryDir out;
        ExportDialog dialog(nullptr, ExportDialog::Kind::csv, ChildManager::get_children(), QString());
        dialog.show();
        retype(dialog.path_input, native(out.filePath(QStringLiteral("first.csv"))));
        // Another child: a new name is suggested in the folder typed before.
        choose(dialog.child_combo, 1);
        QCOMPARE(dialog.path(), out.filePath(QStringLiteral("视力检查记录-小明-20261224.csv")));
        retype(dialog.path_input, QStringLiteral("mine.csv"));
        QCOMPARE(dialog.path(), out.filePath(QStringLiteral("mine.csv")));
        QCOMPARE(dialog.child_id(), XIAOMING_ID);
    }

    void printing_sends_the_report_to_the_printer()
    {
#ifdef Q_OS_WIN
        QSKIP("the print dialog is the system's own on Windows, which no test can answer");
#endif
        REQUIRE_POPPLER();
        const ExportWindow fixture;
        PrinterPresence::pretend(true);
        const QString pdf = fixture.out.filePath(QStringLiteral("printed.pdf"));
        const auto seen = answer_export_dialog(0, QString());
        answer_print_dialog_to_file(pdf);
        choose_menu_item(fixture.window.get(), MENU, QStringLiteral("打印报告…"));
        QCOMPARE(seen->title, QStringLiteral("打印报告"));
        const QString text = pdf_text(pdf);
        QVERIFY2(text.contains(QStringLiteral("小明")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("2024-09-02")));
        QVERIFY(text.contains(QStringLiteral("本报告仅供参考，不能代替医生的诊断。")));
    }

    void reports_need_a_child()
    {
        TempDataDir dir;
        MainWindow window;
        window.show();
        PrinterPresence::pretend(true);
        for (const QString& item : {QStringLiteral("导出 PDF 报告…"), QStringLiteral("打印报告…"), QStringLiteral("导出 CSV…")}) {
            const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
            choose_menu_item(&window, MENU, item);
            QCOMPARE(box->title, QStringLiteral("提示"));
            QCOMPARE(box->text, QStringLiteral("请先添加孩子"));
        }
    }

    void backup_through_the_menu()
    {
        RootedDataDir dir;
        write_export_fixture();
        MainWindow window;
        window.show();
        QTemporaryDir target;
        const auto title = answer_file_dialog(native(target.path()));
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("备份数据…"));
        QCOMPARE(*title, QStringLiteral("选择保存备份的文件夹"));
        const QString backup = target.path() + QStringLiteral("/Kelvaro备份-20261224-093005");
        QCOMPARE(done->title, QStringLiteral("成功"));
        QCOMPARE(done->text, QStringLiteral("备份完成\n\n备份保存在：\n") + native(backup));
        QCOMPARE(BackupCheck::read(backup).files.size(), std::size_t(3));
    }

    void backup_into_a_read_only_folder_shows_the_error()
    {
#ifdef Q_OS_UNIX
        RootedDataDir dir;
        write_export_fixture();
        MainWindow window;
        window.show();
        QTemporaryDir target;
        FaultyDisk disk(target.path(), Fault::read_only);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        QVERIFY(disk.arm());
        answer_file_dialog(native(disk.data_dir()));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("备份数据…"));
        disk.disarm();
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->text, QStringLiteral("备份没有完成：\n无法在文件夹 “%1” 中创建备份：文件夹不可写入（可能是只读的，或没有权限）")
                                .arg(native(disk.data_dir())));
        QVERIFY(QDir(disk.data_dir()).isEmpty());
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }

    void no_backup_inside_the_data_folder_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder inside") << "data/inside";
        QTest::newRow("the data folder itself, spelled otherwise") << "data/inside/..";
#ifdef Q_OS_UNIX
        QTest::newRow("a link to the data folder") << "link";
        QTest::newRow("a folder inside through a link") << "link/inside";
        QTest::newRow("a link to a folder inside") << "link-inside";
#endif
    }

    void no_backup_inside_the_data_folder()
    {
        QFETCH(QString, target);
        RootedDataDir dir;
        write_export_fixture();
        QVERIFY(QDir(dir.data()).mkdir(QStringLiteral("inside")));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(dir.data(), dir.root() + QStringLiteral("/link")));
        QVERIFY(QFile::link(dir.data() + QStringLiteral("/inside"), dir.root() + QStringLiteral("/link-inside")));
#endif
        const auto before = folder_snapshot(dir.data());
        MainWindow window;
        window.show();
        answer_file_dialog(native(dir.root() + QLatin1Char('/') + target));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("备份数据…"));
        QCOMPARE(box->title, QStringLiteral("提示"));
        QVERIFY2(box->text.startsWith(QStringLiteral("请不要把备份放在数据文件夹")), qPrintable(box->text));
        QCOMPARE(folder_snapshot(dir.data()), before);
    }

    void a_backup_of_a_damaged_file_names_it()
    {
        RootedDataDir dir;
        write_export_fixture();
        // A records file no child names, so that the window opens without a word.
        const QString stray = QStringLiteral("records_20990101000000.json");
        write_data_file(stray, "[{\"id\": ");
        const auto data = folder_snapshot(dir.data());
        MainWindow window;
        window.show();
        QTemporaryDir target;
        answer_file_dialog(native(target.path()));
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("备份数据…"));
        const QString backup = target.path() + QStringLiteral("/Kelvaro备份-20261224-093005");
        QCOMPARE(done->title, QStringLiteral("提示"));
        QCOMPARE(done->text,
                 QStringLiteral("备份已保存，但其中有已损坏的文件：\n  文件 “%1” 已损坏：第 1 行第 9 列不是有效的 JSON\n\n"
                                "它们按原样复制进了备份，一个字节也没有改动。Kelvaro 读不了它们，恢复这个备份时也不会用它们替换数据。"
                                "\n\n备份保存在：\n%2")
                     .arg(native(dir.data() + QLatin1Char('/') + stray), native(backup)));
        auto copied = folder_snapshot(backup);
        copied.remove(QStringLiteral("manifest.json"));
        QCOMPARE(copied, data);
    }

    void restoring_a_backup_with_a_damaged_file_keeps_that_one_and_names_the_unlisted()
    {
        const BackedUpFixture fixture;
        const RootedDataDir& dir = fixture.dir;
        const auto original = folder_snapshot(dir.data());
        const QString xiaohong = QStringLiteral("records_20240105093100.json");
        agree_in_backup(fixture.backup, xiaohong, "[{oops");
        QFile unlisted(fixture.backup + QStringLiteral("/records_20990101000000.json"));
        QVERIFY(unlisted.open(QIODevice::WriteOnly) && unlisted.write("[]") == 2);
        unlisted.close();
        write_data_file(xiaohong, "[]");
        fixture.empty_xiaoming_since();
        MainWindow window;
        window.show();
        freeze_clock("2026-12-24 10:00:00");
        answer_file_dialog(native(fixture.backup));
        const auto asked = ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));

        QCOMPARE(asked->text,
                 QStringLiteral("要用备份 “%1” 替换现在的数据吗？\n\n"
                                "备份中有：\n  小明：2 条记录\n  王,\"小红\"：记录文件已损坏\n\n"
                                "现在的数据中有：\n  小明：0 条记录\n  王,\"小红\"：0 条记录\n\n"
                                "备份中这些文件已损坏，不会恢复，现在的版本会原样保留：\n"
                                "  文件 “%2” 已损坏：第 1 行第 3 列不是有效的 JSON\n其余的文件都会恢复。\n\n"
                                "备份文件夹中这些文件不在备份的清单 manifest.json 里，不会恢复：\n"
                                "  records_20990101000000.json\n\n"
                                "替换之前，现在的数据会先自动备份到 “%3” 中名为 “Kelvaro备份-日期-时间-恢复前” 的文件夹里。")
                     .arg(native(fixture.backup), native(fixture.backup + QLatin1Char('/') + xiaohong),
                          native(dir.root())));
        const QString saved = dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前");
        QCOMPARE(done->text, QStringLiteral("恢复完成。备份中已损坏的这些文件没有恢复，保留了现在的版本：\n  %1\n\n"
                                            "恢复前的数据已备份到：\n%2")
                                 .arg(xiaohong, native(saved)));
        auto expected = original;
        expected[xiaohong] = "[]";
        QCOMPARE(folder_snapshot(dir.data()), expected);
    }

    void the_data_folder_is_no_backup_to_restore_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("the data folder") << "data";
#ifdef Q_OS_UNIX
        QTest::newRow("a link to it") << "link";
#endif
    }

    void the_data_folder_is_no_backup_to_restore()
    {
        QFETCH(QString, chosen);
        RootedDataDir dir;
        write_export_fixture();
        // A manifest in the data folder, as a backup copied over it would leave.
        write_data_file(QStringLiteral("manifest.json"),
                        BackupManifest::to_bytes({}, QStringLiteral("2026-12-24 09:30:05")));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(dir.data(), dir.root() + QStringLiteral("/link")));
#endif
        const auto before = folder_snapshot(dir.root());
        MainWindow window;
        window.show();
        answer_file_dialog(native(dir.root() + QLatin1Char('/') + chosen));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto nothing_more = ModalAnswerer::watch_next_modal();
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        QCOMPARE(box->title, QStringLiteral("提示"));
        QCOMPARE(box->text, QStringLiteral("“%1” 是数据文件夹本身，不是备份，没有恢复任何数据。请选择一个 “Kelvaro备份-日期-时间” 文件夹。")
                                .arg(native(dir.root() + QLatin1Char('/') + chosen)));
        QVERIFY(!nothing_more->shown);
        ModalAnswerer::close_all_modals();
        QCOMPARE(folder_snapshot(dir.root()), before);
    }

    void a_folder_holding_backups_offers_them_newest_first()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString older = BackupWriter::write(dir.data(), target.path());
        write_data_file(XIAOMING_RECORDS_NAME, "[]");
        freeze_clock("2026-12-24 10:00:00");
        BackupWriter::write(dir.data(), target.path());
        BackupWriter::write(dir.data(), target.path(), Restore::PRE_RESTORE_SUFFIX);
        QVERIFY(QDir(target.path()).mkdir(QStringLiteral("Kelvaro备份-20261225-000000-未完成")));
        write_data_file(XIAOMING_RECORDS_NAME, "[{\"date\": \"2025-01-01\", \"id\": \"1\"}]");
        MainWindow window;
        window.show();

        // Cancelling the picker changes nothing.
        answer_file_dialog(native(target.path()));
        const auto cancelled = answer_backup_picker(-1);
        const auto nothing_more = ModalAnswerer::watch_next_modal();
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        QVERIFY(cancelled->shown);
        QVERIFY(!nothing_more->shown);
        ModalAnswerer::close_all_modals();
        QVERIFY(dir.folders_beside_data().isEmpty());

        freeze_clock("2026-12-24 11:00:00");
        answer_file_dialog(native(target.path()));
        const auto seen = answer_backup_picker(2);
        const auto asked = ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        QCOMPARE(seen->title, QStringLiteral("选择要恢复的备份"));
        QCOMPARE(seen->entries,
                 (QStringList{QStringLiteral("2026-12-24 10:00:00    Kelvaro备份-20261224-100000-恢复前    （恢复备份之前自动保存的数据）"),
                              QStringLiteral("2026-12-24 10:00:00    Kelvaro备份-20261224-100000"),
                              QStringLiteral("2026-12-24 09:30:05    Kelvaro备份-20261224-093005")}));
        QCOMPARE(seen->chosen_first, 0);
        QVERIFY2(asked->text.startsWith(QStringLiteral("要用备份 “%1” 替换现在的全部数据吗？").arg(native(older))),
                 qPrintable(asked->text));
        QCOMPARE(done->title, QStringLiteral("成功"));
        QCOMPARE(folder_snapshot(dir.data()), original);
    }

    void the_start_finishes_a_restore_that_was_cut_off()
    {
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(QStringLiteral("kelvaro.lock"), "held");
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        // Since the backup 小红 went away; the restore put back 小明's
        // records and was cut off before the registry.
        write_data_file(QStringLiteral("children.json"),
                        "[{\"id\": \"20240105093000\", \"name\": \"小明\", \"gender\": \"男\"}]");
        QVERIFY(QFile::remove(dir.data() + QStringLiteral("/records_20240105093100.json")));
        write_data_file(XIAOMING_RECORDS_NAME, "[]");
        const std::vector<DataFile> current = DataFiles::read_all(dir.data());
        RestoreJournal journal;
        journal.folder = FolderIdentity::of(dir.data());
        journal.backup = backup;
        journal.pre_restore = BackupWriter::write(current, dir.root(), Restore::PRE_RESTORE_SUFFIX);
        for (const DataFile& file : current)
            journal.before.push_back(BackupManifest::entry_for(file));
        for (const DataFile& file : BackupCheck::read(backup).files)
            journal.after.push_back({BackupManifest::entry_for(file), true});
        journal.write(dir.data());
        write_data_file(XIAOMING_RECORDS_NAME, original.value(XIAOMING_RECORDS_NAME));

        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        MainWindow window;
        window.show();
        QCOMPARE(box->title, QStringLiteral("提示"));
        QCOMPARE(box->text, QStringLiteral("上次恢复备份时，Kelvaro 在替换数据文件的中途被关闭了（例如断电或程序被强行结束）。\n\n"
                                           "现在已经把恢复做完：数据与备份 “%1” 中的一致。\n恢复前的数据保存在：\n%2")
                                .arg(native(backup), native(journal.pre_restore)));
        QCOMPARE(folder_snapshot(dir.data()), original);
        QVERIFY(!QFileInfo::exists(RestoreJournal::path_for(dir.data())));
        // The window shows the data as restored, both children.
        QCOMPARE(window.history_child_combo->count(), 2);
    }

    void the_start_changes_nothing_on_a_journal_it_cannot_prove_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("an older version's beside the folder, listing no files") << "older, no files";
        QTest::newRow("a record saved after the restore") << "record saved";
    }

    void the_start_changes_nothing_on_a_journal_it_cannot_prove()
    {
        QFETCH(QString, journal);
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        const std::vector<DataFile> current = DataFiles::read_all(dir.data());
        RestoreJournal written;
        written.backup = backup;
        written.pre_restore = BackupWriter::write(current, dir.root(), Restore::PRE_RESTORE_SUFFIX);
        QString path = RestoreJournal::old_path_for(dir.data());
        if (journal == "record saved") {
            written.folder = FolderIdentity::of(dir.data());
            for (const DataFile& file : current) {
                written.before.push_back(BackupManifest::entry_for(file));
                written.after.push_back({BackupManifest::entry_for(file), true});
            }
            written.write(dir.data());
            path = RestoreJournal::path_for(dir.data());
            write_data_file(XIAOMING_RECORDS_NAME, "[\n  {\n    \"date\": \"2027-01-02\",\n    \"id\": \"20270102080000\"\n  }\n]");
        } else {
            QFile file(path);
            const QByteArray bytes = RestoreJournalJson::to_bytes(written);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        const auto data = folder_snapshot(dir.data());
        freeze_clock("2027-01-04 08:00:00");

        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        MainWindow window;
        window.show();

        QCOMPARE(box->title, QStringLiteral("提示"));
        const QString aside = QFileInfo(path).absolutePath() + QLatin1Char('/') + QFileInfo(path).completeBaseName()
            + QStringLiteral("-已停用-20270104-080000.json");
        const QString why = journal == "record saved"
            ? QStringLiteral("数据文件 %1 既不是恢复之前的样子，也不是恢复之后的样子（例如恢复之后又保存了新的记录）")
                  .arg(XIAOMING_RECORDS_NAME)
            : QStringLiteral("它没有列出任何数据文件");
        const QString copies = journal == "record saved"
            ? QStringLiteral("\n\n需要时，可以用“文件 → 恢复备份…”选中下面的备份：\n恢复前的数据保存在：\n%1\n要恢复的备份在：\n%2")
                  .arg(native(written.pre_restore), native(backup))
            : QString();
        QCOMPARE(box->text, QStringLiteral("发现了恢复备份时留下的进度记录 “%1”，但%2，所以 Kelvaro 没有按它改动任何数据。\n"
                                           "它已改名为 “%3”，以后不会再被当作恢复进度记录。%4")
                                .arg(native(path), why, native(aside), copies));
        auto now = folder_snapshot(dir.data());
        now.remove(QFileInfo(aside).fileName());
        auto expected = data;
        expected.remove(RestoreJournal::FILE_NAME);
        QCOMPARE(now, expected);
        QVERIFY(QFileInfo::exists(aside));
        QCOMPARE(window.history_child_combo->count(), 2);
    }

    void a_backup_whose_registry_is_damaged_is_refused_before_asking()
    {
        const BackedUpFixture fixture;
        const RootedDataDir& dir = fixture.dir;
        agree_in_backup(fixture.backup, QStringLiteral("children.json"), "[{oops");
        const auto before = fixture.empty_xiaoming_since();
        MainWindow window;
        window.show();
        answer_file_dialog(native(fixture.backup));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto nothing_more = ModalAnswerer::watch_next_modal();
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->text, QStringLiteral("这个备份不能使用，没有恢复任何数据：\n备份中的孩子名单 children.json 已损坏："
                                           "文件 “%1” 已损坏：第 1 行第 3 列不是有效的 JSON")
                                .arg(native(fixture.backup + QStringLiteral("/children.json"))));
        QVERIFY(!nothing_more->shown);
        ModalAnswerer::close_all_modals();
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
    }

    void restore_shows_both_sides_and_replaces_what_is_there()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        // Since the backup 小红 was removed and 小明 lost a record.
        write_data_file(QStringLiteral("children.json"),
                        "[{\"id\": \"20240105093000\", \"name\": \"小明\", \"gender\": \"男\"}]");
        QVERIFY(QFile::remove(dir.data() + QStringLiteral("/records_20240105093100.json")));
        write_data_file(XIAOMING_RECORDS_NAME, "[{\"date\": \"2024-09-02\", \"id\": \"20240902101600\"}]");
        MainWindow window;
        window.show();
        QCOMPARE(window.history_child_combo->count(), 1);

        freeze_clock("2026-12-24 10:00:00");
        const auto title = answer_file_dialog(native(backup));
        const auto asked = ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto done = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));

        QCOMPARE(*title, QStringLiteral("选择要恢复的备份文件夹"));
        QCOMPARE(asked->title, QStringLiteral("确认"));
        QCOMPARE(asked->buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked->text,
                 QStringLiteral("要用备份 “%1” 替换现在的全部数据吗？\n\n"
                                "备份中有：\n  小明：2 条记录\n  王,\"小红\"：1 条记录\n\n"
                                "现在的数据中有：\n  小明：1 条记录\n\n"
                                "替换之前，现在的数据会先自动备份到 “%2” 中名为 “Kelvaro备份-日期-时间-恢复前” 的文件夹里。")
                     .arg(native(backup), native(dir.root())));
        const QString saved = dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前");
        QCOMPARE(done->title, QStringLiteral("成功"));
        QCOMPARE(done->text, QStringLiteral("恢复完成\n\n恢复前的数据已备份到：\n") + native(saved));
        QCOMPARE(folder_snapshot(dir.data()), original);
        QCOMPARE(BackupCheck::read(saved).files.size(), std::size_t(2));
        // Every view shows the restored children.
        QCOMPARE(window.history_child_combo->count(), 2);
        QCOMPARE(window.analysis_child_combo->itemText(1), QStringLiteral("王,\"小红\""));
    }

    void a_restore_failing_half_way_shows_the_error_and_keeps_what_was_there()
    {
#ifdef Q_OS_UNIX
        const BackedUpFixture fixture;
        const RootedDataDir& dir = fixture.dir;
        const QString& backup = fixture.backup;
        write_data_file(XIAOMING_RECORDS_NAME, "[]");
        write_data_file(QStringLiteral("records_20240105093100.json"), "[]");
        const auto before = folder_snapshot(dir.data());
        FaultyDisk disk(dir.root(), Fault::read_only_file, QStringLiteral("records_20240105093100.json"));
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        QVERIFY(disk.arm());
        MainWindow window;
        window.show();
        freeze_clock("2026-12-24 10:00:00");
        answer_file_dialog(native(backup));
        ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        disk.disarm();
        QCOMPARE(box->title, QStringLiteral("错误"));
        const QString saved = dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前");
        QVERIFY2(box->text.startsWith(QStringLiteral("恢复没有完成：无法保存文件 “%1”").arg(native(disk.records_path()))),
                 qPrintable(box->text));
        QVERIFY2(box->text.endsWith(QStringLiteral("现在的数据已经原样放回。\n恢复前的全部数据都保存在备份 “%1” 中，"
                                                   "可以用“恢复备份…”找回。")
                                        .arg(native(saved))),
                 qPrintable(box->text));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QCOMPARE(BackupCheck::read(saved).files.size(), std::size_t(3));
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }

    void restore_answered_no_changes_nothing()
    {
        const BackedUpFixture fixture;
        const RootedDataDir& dir = fixture.dir;
        const auto before = fixture.empty_xiaoming_since();
        MainWindow window;
        window.show();
        answer_file_dialog(native(fixture.backup));
        const auto asked = ModalAnswerer::answer_box(QMessageBox::No);
        const auto nothing_more = ModalAnswerer::watch_next_modal();
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        QCOMPARE(asked->title, QStringLiteral("确认"));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
        QVERIFY(!nothing_more->shown);
        ModalAnswerer::close_all_modals();
    }

    void a_damaged_backup_is_refused_before_asking()
    {
        const BackedUpFixture fixture;
        const RootedDataDir& dir = fixture.dir;
        QFile victim(fixture.backup + QLatin1Char('/') + XIAOMING_RECORDS_NAME);
        QVERIFY(victim.open(QIODevice::Append));
        victim.write(" ");
        victim.close();
        const auto before = fixture.empty_xiaoming_since();
        MainWindow window;
        window.show();
        answer_file_dialog(native(fixture.backup));
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(&window, MENU, QStringLiteral("恢复备份…"));
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->text, QStringLiteral("这个备份不能使用，没有恢复任何数据：\n备份文件 “%1” 与清单不符（大小或 SHA-256 "
                                           "校验值不同），备份可能已损坏或被改动")
                                .arg(native(victim.fileName())));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
    }

    void cancelling_the_folder_dialog_does_nothing()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto before = folder_snapshot(dir.root());
        MainWindow window;
        window.show();
        for (const QString& item : {QStringLiteral("备份数据…"), QStringLiteral("恢复备份…")}) {
            answer_file_dialog(QString());
            const auto nothing_more = ModalAnswerer::watch_next_modal();
            choose_menu_item(&window, MENU, item);
            QVERIFY(!nothing_more->shown);
            ModalAnswerer::close_all_modals();
        }
        QCOMPARE(folder_snapshot(dir.root()), before);
    }

    void open_data_folder_asks_the_desktop()
    {
        TempDataDir dir;
        MainWindow window;
        window.show();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        choose_menu_item(&window, MENU, QStringLiteral("打开数据文件夹"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(DATA_DIR)});
    }

    void quit_closes_the_window()
    {
        TempDataDir dir;
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        choose_menu_item(&window, MENU, QStringLiteral("退出"));
        QTRY_VERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestFileMenu)
#include "test_file_menu.moc"
