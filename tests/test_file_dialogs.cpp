// The file dialogs of the "文件" menu and printing, as a parent meets them:
// the system's own dialog (the suites answer Qt's), each starting in the
// folder last used for its purpose, also after a restart, remembered outside
// the data folder; printing without a printer points to the PDF export, and
// printing to a file replaces the old file only with a whole report.
#include "app/main_window.h"
#include "backup/backup_writer.h"
#include "file_menu/export_dialog.h"
#include "file_menu/printer_presence.h"
#include "store/data_dir.h"
#include "support/clock_sources.h"
#include "support/export_fixture.h"
#include "support/faulty_disk.h"
#include "support/file_menu_answers.h"
#include "support/folder_snapshot.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/rooted_data_dir.h"
#include "support/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString MENU = QStringLiteral("文件");

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifdef Q_OS_UNIX
// Only the faulty-disk cases write a file of their own, and they need Unix.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
#endif

// The export fixture's data beside a folder of the test's own, and the main
// window on it, as a new start of the program makes it.
struct MenuWindow {
    MenuWindow() { write_export_fixture(); }

    std::unique_ptr<MainWindow> start()
    {
        auto window = std::make_unique<MainWindow>();
        window->show();
        return window;
    }

    RootedDataDir dir;
};

// The folder the export dialog suggests its file in, when opened from the menu.
QString export_folder_offered(MainWindow& window, const QString& item)
{
    const auto seen = answer_export_dialog(0, QString(), true);
    choose_menu_item(&window, MENU, item);
    return QFileInfo(QDir::fromNativeSeparators(seen->suggested_path)).absolutePath();
}

// The folder the backup or restore dialog starts in; it is cancelled.
QString folder_offered(MainWindow& window, const QString& item)
{
    const auto seen = answer_file_dialog_seen(QString());
    choose_menu_item(&window, MENU, item);
    return seen->shown ? seen->folder : QStringLiteral("(no dialog)");
}

QString documents_or_home()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : documents;
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() { freeze_clock("2026-12-24 09:30:05"); }
    void cleanup() { reset_seams(); }

    void the_parent_gets_the_systems_dialog_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("backup") << QStringLiteral("备份数据…");
        QTest::newRow("restore") << QStringLiteral("恢复备份…");
    }
    void the_parent_gets_the_systems_dialog()
    {
        QFETCH(QString, item);
        MenuWindow fixture;
        const auto window = fixture.start();
        const auto seen = answer_file_dialog_seen(QString());
        choose_menu_item(window.get(), MENU, item);
        QVERIFY(seen->shown);
        // The program asks for nothing but the system's dialog; only the
        // suites, through one seam, turn every dialog into Qt's own.
        QVERIFY(!seen->own_qt_dialog);
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    }

    void the_export_browser_is_the_systems_dialog_too()
    {
        MenuWindow fixture;
        ExportDialog dialog(nullptr, ExportDialog::Kind::pdf, ChildManager::get_children(), QString());
        dialog.show();
        const auto seen = answer_file_dialog_seen(QString());
        click(&dialog, QStringLiteral("浏览…"));
        QVERIFY(seen->shown);
        QVERIFY(!seen->own_qt_dialog);
    }

    void exports_start_where_the_last_one_went()
    {
        MenuWindow fixture;
        QTemporaryDir chosen;
        {
            const auto window = fixture.start();
            QCOMPARE(export_folder_offered(*window, QStringLiteral("导出 CSV…")), documents_or_home());
            answer_export_dialog(0, native(chosen.filePath(QStringLiteral("小明.pdf"))));
            ModalAnswerer::answer_box(QMessageBox::Ok);
            choose_menu_item(window.get(), MENU, QStringLiteral("导出 PDF 报告…"));
            QVERIFY(QFileInfo::exists(chosen.filePath(QStringLiteral("小明.pdf"))));
        }
        // After a restart, for either kind of export.
        const auto window = fixture.start();
        QCOMPARE(export_folder_offered(*window, QStringLiteral("导出 CSV…")), chosen.path());
        QCOMPARE(export_folder_offered(*window, QStringLiteral("导出 PDF 报告…")), chosen.path());
    }

    void backups_and_restores_start_where_the_last_backup_went()
    {
        MenuWindow fixture;
        QTemporaryDir usb;
        {
            const auto window = fixture.start();
            QCOMPARE(folder_offered(*window, QStringLiteral("备份数据…")), documents_or_home());
            QCOMPARE(folder_offered(*window, QStringLiteral("恢复备份…")), documents_or_home());
            answer_file_dialog(native(usb.path()));
            ModalAnswerer::answer_box(QMessageBox::Ok);
            choose_menu_item(window.get(), MENU, QStringLiteral("备份数据…"));
            QVERIFY(QFileInfo(usb.filePath(QStringLiteral("Kelvaro备份-20261224-093005"))).isDir());
        }
        const auto window = fixture.start();
        QCOMPARE(folder_offered(*window, QStringLiteral("备份数据…")), usb.path());
        QCOMPARE(folder_offered(*window, QStringLiteral("恢复备份…")), usb.path());
    }

    void a_restore_starts_beside_the_backup_chosen_last()
    {
        MenuWindow fixture;
        QTemporaryDir elsewhere;
        const QString backup = BackupWriter::write(fixture.dir.data(), elsewhere.path());
        const auto before = folder_snapshot(fixture.dir.data());
        {
            const auto window = fixture.start();
            answer_file_dialog(native(backup));
            ModalAnswerer::answer_box(QMessageBox::No);
            choose_menu_item(window.get(), MENU, QStringLiteral("恢复备份…"));
        }
        const auto window = fixture.start();
        QCOMPARE(folder_offered(*window, QStringLiteral("恢复备份…")), elsewhere.path());
        // Backups keep their own folder.
        QCOMPARE(folder_offered(*window, QStringLiteral("备份数据…")), documents_or_home());
        QCOMPARE(folder_snapshot(fixture.dir.data()), before);
    }

    void the_folders_are_kept_outside_the_data()
    {
        MenuWindow fixture;
        const auto before = folder_snapshot(fixture.dir.data());
        QTemporaryDir usb;
        const auto window = fixture.start();
        answer_file_dialog(native(usb.path()));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(window.get(), MENU, QStringLiteral("备份数据…"));
        // The data folder holds the same files as before, and nothing else.
        QCOMPARE(folder_snapshot(fixture.dir.data()), before);
        QCOMPARE(fixture.dir.folders_beside_data(), QStringList());
        // The folder is in the user's settings file, which a restart reads.
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvaro"),
                                 QStringLiteral("Kelvaro"));
        QVERIFY2(read_file(settings.fileName()).contains(usb.path().toUtf8()), qPrintable(settings.fileName()));
        QVERIFY(!QDir::cleanPath(settings.fileName()).startsWith(QDir::cleanPath(fixture.dir.root())));
    }

    void a_folder_that_is_gone_is_not_offered()
    {
        MenuWindow fixture;
        auto usb = std::make_unique<QTemporaryDir>();
        const auto window = fixture.start();
        answer_file_dialog(native(usb->path()));
        ModalAnswerer::answer_box(QMessageBox::Ok);
        choose_menu_item(window.get(), MENU, QStringLiteral("备份数据…"));
        QCOMPARE(folder_offered(*window, QStringLiteral("备份数据…")), usb->path());
        usb.reset(); // the USB stick taken out
        QCOMPARE(folder_offered(*window, QStringLiteral("备份数据…")), documents_or_home());
        QCOMPARE(folder_offered(*window, QStringLiteral("恢复备份…")), documents_or_home());
    }

    void printing_without_a_printer_points_to_the_pdf_export()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer");
        MenuWindow fixture;
        const auto window = fixture.start();
        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        const auto after = ModalAnswerer::watch_next_modal();
        choose_menu_item(window.get(), MENU, QStringLiteral("打印报告…"));
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("提示"));
        QCOMPARE(box->icon, QMessageBox::Information);
        QVERIFY2(box->text.contains(QStringLiteral("没有找到打印机")) && box->text.contains(QStringLiteral("“文件 → 导出 PDF 报告…”"))
                     && box->text.contains(QStringLiteral("PDF 阅读器")),
                 qPrintable(box->text));
        // Neither the child's choice nor a print dialog follows.
        QVERIFY2(!after->shown, qPrintable(after->class_name + QLatin1Char(' ') + after->title));
    }

    void printing_to_a_file_replaces_it_only_whole_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("fails");
        QTest::newRow("room enough") << static_cast<int>(Fault::disk_full) << false;
        QTest::newRow("a full disk") << static_cast<int>(Fault::disk_full) << true;
        QTest::newRow("a file-size limit") << static_cast<int>(Fault::size_limit) << true;
    }
    void printing_to_a_file_replaces_it_only_whole()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, fault);
        QFETCH(bool, fails);
        MenuWindow fixture;
        const auto window = fixture.start();
        QTemporaryDir target;
        FaultyDisk disk(target.path(), static_cast<Fault>(fault));
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        const QString pdf = disk.data_dir() + QStringLiteral("/小明的报告.pdf");
        const QByteArray old_report = "%PDF-1.4 the report printed last month\n";
        QVERIFY(write_file(pdf, old_report));

        PrinterPresence::pretend(true);
        answer_export_dialog(0, QString());
        answer_print_dialog_to_file(native(pdf));
        const auto replace = ModalAnswerer::answer_box(QMessageBox::Yes);
        const auto error = ModalAnswerer::answer_box(QMessageBox::Ok);
        if (fails)
            QVERIFY(disk.arm());
        choose_menu_item(window.get(), MENU, QStringLiteral("打印报告…"));
        disk.disarm();

        QVERIFY2(replace->shown && replace->text.contains(native(pdf)), qPrintable(replace->text));
        QCOMPARE(error->shown, fails);
        QCOMPARE(QDir(disk.data_dir()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(pdf).fileName()});
        const QByteArray now = read_file(pdf);
        if (fails) {
            QCOMPARE(error->title, QStringLiteral("错误"));
            QCOMPARE(error->icon, QMessageBox::Critical);
            QVERIFY2(error->text.contains(native(pdf)), qPrintable(error->text));
            QCOMPARE(now, old_report);
        } else {
            QVERIFY(now.startsWith("%PDF-") && now.size() > 10000);
            QVERIFY(now.trimmed().endsWith("%%EOF"));
        }
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }
};

QTEST_MAIN(TestFileDialogs)

#include "test_file_dialogs.moc"
