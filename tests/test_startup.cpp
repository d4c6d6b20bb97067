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
        QCOMPARE(QDir(created).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{lock});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), registry);
        QCOMPARE(QDir(existing_data).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name),
                 (QStringList{QStringLiteral("children.json"), lock}));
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
