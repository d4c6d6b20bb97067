// Start-up: the data directory beside the program, and what happens when it
// cannot be made.
#include "app/data_location.h"
#include "app/main_window.h"
#include "store/data_dir.h"
#include "support/modal_answerer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of the real program in a folder of its own, as a parent installs it.
QString copy_program_into(const QString& folder)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("kelvaro"));
    if (!QFile::copy(QStringLiteral(KELVARO_EXE), copy))
        return QString();
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    return copy;
}

// Starts `program` on Qt's minimal platform with its debugging backing store,
// which saves every frame the program shows as outputNNNN.png in its working
// folder: the first frame in `frames_folder` says that the window got past its
// first refresh and was painted.
void start_painting(QProcess& process, const QString& program, const QString& frames_folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal:enable_fonts"));
    environment.insert(QStringLiteral("QT_DEBUG_BACKINGSTORE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(frames_folder);
    process.start(program, QStringList());
}

bool has_painted(const QString& frames_folder)
{
    return QFileInfo::exists(QDir(frames_folder).filePath(QStringLiteral("output0000.png")));
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModalAnswerer::close_all_modals(); }

    void the_program_makes_its_data_directory_beside_itself()
    {
        QTemporaryDir fresh_folder;
        QTemporaryDir used_folder;
        const QString fresh = copy_program_into(fresh_folder.path());
        const QString used = copy_program_into(used_folder.path());
        QVERIFY(!fresh.isEmpty() && !used.isEmpty());

        const QString existing_data = QDir(used_folder.path()).filePath(QStringLiteral("KelvaroData"));
        QVERIFY(QDir().mkpath(existing_data));
        const QByteArray registry = "[\n  {\n    \"id\": \"a\",\n    \"name\": \"甲\",\n    \"gender\": \"男\"\n  }\n]";
        QFile file(QDir(existing_data).filePath(QStringLiteral("children.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(registry);
        file.close();

        QTemporaryDir first_frames;
        QTemporaryDir second_frames;
        QProcess first;
        QProcess second;
        start_painting(first, fresh, first_frames.path());
        start_painting(second, used, second_frames.path());
        QVERIFY(first.waitForStarted() && second.waitForStarted());

        const bool painted = QTest::qWaitFor(
            [&] { return has_painted(first_frames.path()) && has_painted(second_frames.path()); }, 20000);
        const bool both_running = first.state() == QProcess::Running && second.state() == QProcess::Running;
        for (QProcess* process : {&first, &second}) {
            process->kill();
            process->waitForFinished();
        }
        QVERIFY(painted);
        QVERIFY(both_running);
        const QString created = QDir(fresh_folder.path()).filePath(QStringLiteral("KelvaroData"));
        QVERIFY(QFileInfo(created).isDir());
        // Nothing but the lock file, which holds no data.
        const QString lock = QStringLiteral("kelvaro.lock");
        // On Windows the lock is hidden: it is listed only when asked for.
        QCOMPARE(QDir(created).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{lock});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), registry);
        QCOMPARE(QDir(existing_data).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("children.json"), lock}));
    }

    void a_missing_translation_still_starts_in_silence()
    {
        // Qt's translations folder pointed at nothing (qt.conf beside the
        // program), and no translations folder beside it either.
        QTemporaryDir folder;
        const QString program = copy_program_into(folder.path());
        QVERIFY(!program.isEmpty());
        QFile conf(QDir(folder.path()).filePath(QStringLiteral("qt.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Text));
        conf.write(QStringLiteral("[Paths]\nPrefix=%1\nPlugins=%2\nTranslations=%3\n")
                       .arg(QLibraryInfo::location(QLibraryInfo::PrefixPath),
                            QLibraryInfo::location(QLibraryInfo::PluginsPath),
                            QDir(folder.path()).filePath(QStringLiteral("no-translations")))
                       .toUtf8());
        conf.close();

        QTemporaryDir frames;
        QProcess run;
        start_painting(run, program, frames.path());
        QVERIFY(run.waitForStarted());
        // A first frame saved whole.
        const QString first = QDir(frames.path()).filePath(QStringLiteral("output0000.png"));
        const bool painted = QTest::qWaitFor([&] { return !QImage(first).isNull(); }, 20000);
        const bool running = run.state() == QProcess::Running;
        run.kill();
        run.waitForFinished();
        QVERIFY(painted);
        QVERIFY(running);
        // The first window is the main window, with its blue shortcut button
        // and tab: a box at start would have come first and held it back.
        const QImage shown = QImage(first).convertToFormat(QImage::Format_RGB32);
        int blue = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                blue += (shown.pixel(x, y) & 0xffffffu) == 0x4a90e2u ? 1 : 0;
        }
        QVERIFY2(blue > 50, qPrintable(QString::number(blue)));
        const QByteArray said = run.readAllStandardError();
        QVERIFY2(!said.contains("qtbase_zh_CN") && !said.contains("translat"), said.constData());
    }

    void parents_of_the_data_directory_are_made_too()
    {
        QTemporaryDir folder;
        const QString nested = QDir(folder.path()).filePath(QStringLiteral("a/b/KelvaroData"));
        QVERIFY(DataLocation::prepare(nested));
        QVERIFY(QFileInfo(nested).isDir());
        QCOMPARE(DATA_DIR, nested);
    }

    void a_data_directory_that_cannot_be_made_is_reported_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("inside");
        QTest::newRow("a file in its place") << QStringLiteral("KelvaroData") << QString();
        QTest::newRow("a file in place of a parent") << QStringLiteral("parent") << QStringLiteral("KelvaroData");
    }
    void a_data_directory_that_cannot_be_made_is_reported()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, inside);
        QTemporaryDir folder;
        const QString blocking_file = QDir(folder.path()).filePath(blocker);
        QFile file(blocking_file);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
        file.close();
        const QString path = inside.isEmpty() ? blocking_file : QDir(blocking_file).filePath(inside);

        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        QVERIFY(!DataLocation::prepare(path));
        QVERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(box->text.contains(QDir::toNativeSeparators(path)), qPrintable(box->text));
        QVERIFY2(box->text.contains(QStringLiteral("是一个文件，不是文件夹")), qPrintable(box->text));
        QVERIFY(QFileInfo(blocking_file).isFile());
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<MainWindow*>(widget));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
