// The store's promises against unlucky and hostile files: NUL bytes, huge
// files, links, folders that cannot be looked into, records that share an id,
// a child delete that cannot finish, and a save by another user.
#include "store/child_manager.h"
#include "store/data_dir.h"
#include "store/record_manager.h"
#include "store/store_error.h"
#include "support/faulty_disk.h"
#include "support/file_texts.h"
#include "support/one_child_files.h"
#include "support/store_failure.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The bytes of a string literal, NUL bytes within it included.
template <std::size_t size>
QByteArray bytes(const char (&literal)[size])
{
    return QByteArray(literal, static_cast<int>(size - 1));
}

Record record_with(const char* key, const char* value)
{
    Record record;
    record.set_utf8(key, value);
    return record;
}

// Every store operation on the one child of ONE_CHILD_REGISTRY, by name.
struct Operation {
    const char* name;
    std::function<void()> run;
};

QList<Operation> every_operation()
{
    return {
        {"get children", [] { ChildManager::get_children(); }},
        {"add child", [] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QStringLiteral("2019-01-01")); }},
        {"edit child", [] { ChildManager::update_child(ONE_CHILD_ID, QStringLiteral("小明明"), QStringLiteral("男"), QStringLiteral("2018-05-01")); }},
        {"delete child", [] { ChildManager::delete_child(ONE_CHILD_ID); }},
        {"save children", [] { ChildManager::save_children({}); }},
        {"get records", [] { RecordManager::get_records(ONE_CHILD_ID); }},
        {"add record", [] { RecordManager::add_record(ONE_CHILD_ID, record_with("notes", "新")); }},
        {"edit record", [] { RecordManager::update_record(ONE_CHILD_ID, ONE_RECORD_ID, record_with("notes", "改")); }},
        {"delete record", [] { RecordManager::delete_record(ONE_CHILD_ID, ONE_RECORD_ID); }},
        {"save records", [] { RecordManager::save_records(ONE_CHILD_ID, {}); }},
    };
}

const QString REGISTRY = QStringLiteral("children.json");

#ifdef Q_OS_UNIX
// Runs `run` with the rights of the unprivileged user "nobody" when the test
// runs as root, whom no permission bits stop.
QString failure_as_nobody(const std::function<void()>& run)
{
    const bool root = ::geteuid() == 0;
    if (root && ::seteuid(65534) != 0)
        return QStringLiteral("(cannot become nobody)");
    const QString failure = failure_of(run);
    if (root && ::seteuid(0) != 0)
        qFatal("cannot become root again");
    return failure;
}
#endif

} // namespace

class TestDataSafety : public QObject {
    Q_OBJECT

private slots:
    void a_nul_byte_marks_the_file_as_damaged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("where");
        QTest::newRow("registry: a list after the NUL")
            << REGISTRY << bytes("[]\0[{\"id\":\"a\",\"name\":\"A\",\"gender\":\"男\"}]") << QStringLiteral("第 1 行第 3 列");
        QTest::newRow("registry: a NUL at the end")
            << REGISTRY << bytes("[{\"id\":\"a\",\"name\":\"A\",\"gender\":\"男\"}]\n\0") << QStringLiteral("第 2 行第 1 列");
        QTest::newRow("records: a second list after the NUL")
            << ONE_CHILD_RECORDS_NAME << bytes("[{\"id\":\"1\"}]\0[{\"id\":\"2\"}]") << QStringLiteral("第 1 行第 13 列");
    }
    void a_nul_byte_marks_the_file_as_damaged()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, where);
        TempDataDir dir;
        dir.write(file, content);
        const auto read = file == REGISTRY ? std::function<void()>([] { ChildManager::get_children(); })
                                           : std::function<void()>([] { RecordManager::get_records(ONE_CHILD_ID); });
        const QString failure = failure_of(read);
        QVERIFY2(failure.contains(dir.native_file(file)) && failure.contains(QStringLiteral("已损坏"))
                     && failure.contains(where),
                 qPrintable(failure));
        // The next change refuses too, and the file stays as it was.
        const auto change = file == REGISTRY
            ? std::function<void()>([] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QString()); })
            : std::function<void()>([] { RecordManager::add_record(ONE_CHILD_ID, Record()); });
        QCOMPARE(failure_of(change), failure);
        QCOMPARE(dir.read(file), content);
    }

    void a_huge_file_is_refused_never_read_as_empty_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("size");
        for (const QString& file : {REGISTRY, ONE_CHILD_RECORDS_NAME}) {
            QTest::addRow("%s, 300 MiB", qPrintable(file)) << file << qint64(300) * 1024 * 1024;
            QTest::addRow("%s, 2 GiB", qPrintable(file)) << file << qint64(2) * 1024 * 1024 * 1024;
            QTest::addRow("%s, 5 GiB", qPrintable(file)) << file << qint64(5) * 1024 * 1024 * 1024;
        }
    }
    void a_huge_file_is_refused_never_read_as_empty()
    {
        QFETCH(QString, file);
        QFETCH(qint64, size);
        TempDataDir dir;
        dir.write(REGISTRY, ONE_CHILD_REGISTRY);
        dir.write(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        // Sparse: the file takes no room on the disk.
        QFile huge(dir.file(file));
        QVERIFY(huge.resize(size));
        for (const Operation& operation : every_operation()) {
            const bool touches = QString::fromLatin1(operation.name).contains(file == REGISTRY ? "child" : "record");
            if (!touches || QString::fromLatin1(operation.name).startsWith("save"))
                continue;
            const QString failure = failure_of(operation.run);
            QVERIFY2(failure.contains(dir.native_file(file)) && failure.contains(QStringLiteral("最多 256 MB")),
                     qPrintable(QString::fromLatin1(operation.name) + QStringLiteral(": ") + failure));
            QCOMPARE(QFileInfo(dir.file(file)).size(), size);
        }
    }

#ifdef Q_OS_UNIX
    void a_data_file_that_is_a_link_is_never_followed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("target_exists");
        for (const QString& file : {REGISTRY, ONE_CHILD_RECORDS_NAME}) {
            QTest::addRow("%s to a file outside", qPrintable(file)) << file << true;
            QTest::addRow("%s to nothing outside", qPrintable(file)) << file << false;
        }
    }
    void a_data_file_that_is_a_link_is_never_followed()
    {
        QFETCH(QString, file);
        QFETCH(bool, target_exists);
        for (const Operation& operation : every_operation()) {
            const QString name = QString::fromLatin1(operation.name);
            TempDataDir dir;
            QTemporaryDir outside;
            const QString target = QDir(outside.path()).filePath(QStringLiteral("elsewhere.json"));
            const QByteArray outside_text = file == REGISTRY ? ONE_CHILD_REGISTRY : ONE_CHILD_RECORDS;
            if (target_exists) {
                QFile stream(target);
                QVERIFY(stream.open(QIODevice::WriteOnly) && stream.write(outside_text) == outside_text.size());
            }
            dir.write(file == REGISTRY ? ONE_CHILD_RECORDS_NAME : REGISTRY,
                      file == REGISTRY ? ONE_CHILD_RECORDS : ONE_CHILD_REGISTRY);
            QVERIFY(QFile::link(target, dir.file(file)));

            const QString failure = failure_of(operation.run);
            const bool uses_file = name.contains(file == REGISTRY ? "child" : "record")
                // Deleting a child reads its registry and removes its records file.
                || (name == QLatin1String("delete child"));
            if (name == QLatin1String("delete child") && file != REGISTRY) {
                // The link itself goes with the child; what it points to stays.
                QCOMPARE(failure, QStringLiteral("(no error)"));
                QVERIFY(!QFileInfo(dir.file(file)).isSymLink());
            } else if (uses_file) {
                QVERIFY2(failure.contains(dir.native_file(file)) && failure.contains(QStringLiteral("是一个链接")),
                         qPrintable(name + QStringLiteral(": ") + failure));
                QVERIFY(QFileInfo(dir.file(file)).isSymLink());
            }
            QCOMPARE(QFileInfo::exists(target), target_exists);
            if (target_exists) {
                QFile stream(target);
                QVERIFY(stream.open(QIODevice::ReadOnly));
                QCOMPARE(stream.readAll(), outside_text);
            }
            QCOMPARE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(),
                     target_exists ? 1 : 0);
        }
    }

    void a_data_folder_that_is_a_link_is_used_as_the_folder()
    {
        QTemporaryDir places;
        const QString real = QDir(places.path()).filePath(QStringLiteral("real"));
        const QString link = QDir(places.path()).filePath(QStringLiteral("KelvaroData"));
        QVERIFY(QDir().mkpath(real) && QFile::link(real, link));
        const QString previous = DATA_DIR;
        DATA_DIR = link;
        const QString failure = failure_of([] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QString()); });
        DATA_DIR = previous;
        QCOMPARE(failure, QStringLiteral("(no error)"));
        QCOMPARE(QDir(real).entryList(QDir::Files), QStringList{REGISTRY});
    }

    void a_failure_to_look_is_an_error_not_an_empty_list_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no search permission") << QStringLiteral("locked") << QStringLiteral("没有进入它所在文件夹的权限");
        QTest::newRow("folder deleted") << QStringLiteral("deleted") << QStringLiteral("不存在了");
        QTest::newRow("symlink loop") << QStringLiteral("loop") << QStringLiteral("形成了循环");
        QTest::newRow("name too long") << QStringLiteral("long") << QStringLiteral("太长");
    }
    void a_failure_to_look_is_an_error_not_an_empty_list()
    {
        QFETCH(QString, situation);
        QFETCH(QString, reason);
        QTemporaryDir root;
        const QDir base(root.path());
        QString data;
        if (situation == QLatin1String("locked")) {
            data = base.filePath(QStringLiteral("locked/KelvaroData"));
            QVERIFY(QDir().mkpath(data));
            QFile file(QDir(data).filePath(REGISTRY));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ONE_CHILD_REGISTRY) == ONE_CHILD_REGISTRY.size());
            file.close();
            QVERIFY(::chmod(QFile::encodeName(base.filePath(QStringLiteral("locked"))).constData(), 0600) == 0);
        } else if (situation == QLatin1String("deleted")) {
            data = base.filePath(QStringLiteral("KelvaroData"));
        } else if (situation == QLatin1String("loop")) {
            QVERIFY(QFile::link(base.filePath(QStringLiteral("loop")), base.filePath(QStringLiteral("loop"))));
            data = base.filePath(QStringLiteral("loop/KelvaroData"));
        } else {
            data = base.filePath(QString(300, QLatin1Char('a')));
        }
        // Root may search any folder, so the locked one is tried as nobody.
        const auto as_user = [&situation](const std::function<void()>& run) {
            return situation == QLatin1String("locked") ? failure_as_nobody(run) : failure_of(run);
        };
        const QString previous = DATA_DIR;
        DATA_DIR = data;
        const QString children_failure = as_user([] { ChildManager::get_children(); });
        const QString records_failure = as_user([] { RecordManager::get_records(ONE_CHILD_ID); });
        const QString add_failure =
            as_user([] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QString()); });
        DATA_DIR = previous;
        ::chmod(QFile::encodeName(base.filePath(QStringLiteral("locked"))).constData(), 0700);

        for (const QString& failure : {children_failure, records_failure}) {
            QVERIFY2(failure.startsWith(QStringLiteral("无法查看文件 “")) && failure.contains(reason),
                     qPrintable(failure));
        }
        QVERIFY2(add_failure != QLatin1String("(no error)"), qPrintable(add_failure));
        if (situation == QLatin1String("locked")) {
            QFile file(QDir(data).filePath(REGISTRY));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), ONE_CHILD_REGISTRY);
        } else {
            QVERIFY(!QFileInfo::exists(data));
        }
    }

    void a_child_whose_records_file_cannot_be_removed_stays()
    {
        TempDataDir root;
        FaultyDisk disk(root.path(), Fault::busy_records, ONE_CHILD_RECORDS_NAME);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        DATA_DIR = disk.data_dir();
        const QString registry = QDir(DATA_DIR).filePath(REGISTRY);
        QFile file(registry);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ONE_CHILD_REGISTRY) == ONE_CHILD_REGISTRY.size());
        file.close();
        QFile records(disk.records_path());
        QVERIFY(records.open(QIODevice::WriteOnly) && records.write(ONE_CHILD_RECORDS) == ONE_CHILD_RECORDS.size());
        records.close();

        QVERIFY(disk.arm());
        const QString failure = failure_of([] { ChildManager::delete_child(ONE_CHILD_ID); });
        QVERIFY2(failure.startsWith(QStringLiteral("无法删除文件 “")) && failure.contains(ONE_CHILD_RECORDS_NAME)
                     && failure.contains(QStringLiteral("孩子和记录都没有改动")),
                 qPrintable(failure));
        QCOMPARE(ChildManager::get_children().size(), std::size_t(1));
        QCOMPARE(RecordManager::get_records(ONE_CHILD_ID).size(), std::size_t(1));
        disk.disarm();
        // Once the file can go, the same delete finishes.
        QCOMPARE(failure_of([] { ChildManager::delete_child(ONE_CHILD_ID); }), QStringLiteral("(no error)"));
        QVERIFY(ChildManager::get_children().empty());
        QVERIFY(!QFileInfo::exists(disk.records_path()));
    }

    void a_rewritten_file_keeps_its_owner_and_mode()
    {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        TempDataDir dir;
        dir.write(REGISTRY, ONE_CHILD_REGISTRY);
        dir.write(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        for (const QString& name : {REGISTRY, ONE_CHILD_RECORDS_NAME}) {
            const QByteArray path = QFile::encodeName(dir.file(name));
            QVERIFY(::chown(path.constData(), 65534, 65534) == 0 && ::chmod(path.constData(), 0640) == 0);
        }
        ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QStringLiteral("2019-01-01"));
        RecordManager::add_record(ONE_CHILD_ID, record_with("notes", "新"));
        for (const QString& name : {REGISTRY, ONE_CHILD_RECORDS_NAME}) {
            struct stat after {};
            QVERIFY(::stat(QFile::encodeName(dir.file(name)).constData(), &after) == 0);
            QCOMPARE(after.st_uid, uid_t(65534));
            QCOMPARE(after.st_gid, gid_t(65534));
            QCOMPARE(after.st_mode & 07777, mode_t(0640));
        }
    }

    void a_save_that_would_change_the_owner_is_refused()
    {
        if (::geteuid() != 0)
            QSKIP("a file of another user needs root to set up");
        TempDataDir dir;
        dir.write(REGISTRY, ONE_CHILD_REGISTRY);
        // Anyone may write the file and its folder, but it belongs to root.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir.file(REGISTRY)).constData(), 0666) == 0);
        const QString failure = failure_as_nobody(
            [] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QString()); });
        QVERIFY2(failure.contains(dir.native_file(REGISTRY)) && failure.contains(QStringLiteral("属于另一个用户")),
                 qPrintable(failure));
        QCOMPARE(dir.read(REGISTRY), ONE_CHILD_REGISTRY);
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{REGISTRY});
    }
#endif

    void records_sharing_an_id_are_told_apart_by_the_row_chosen_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("after_edit");
        QTest::addColumn<QByteArray>("after_delete");
        const QByteArray two = R"([{"id":"r","n":"1"},{"id":"r","n":"2"}])";
        QTest::newRow("second of two") << two << 1
                                       << QByteArray("[\n  {\n    \"id\": \"r\",\n    \"n\": \"1\"\n  },\n  {\n    \"n\": \"新\",\n    \"id\": \"r\"\n  }\n]")
                                       << QByteArray("[\n  {\n    \"id\": \"r\",\n    \"n\": \"1\"\n  }\n]");
        QTest::newRow("first of two") << two << 0
                                      << QByteArray("[\n  {\n    \"n\": \"新\",\n    \"id\": \"r\"\n  },\n  {\n    \"id\": \"r\",\n    \"n\": \"2\"\n  }\n]")
                                      << QByteArray("[\n  {\n    \"id\": \"r\",\n    \"n\": \"2\"\n  }\n]");
        const QByteArray same = R"([{"id":"r","n":"1"},{"id":"q"},{"id":"r","n":"1"}])";
        QTest::newRow("last of two alike") << same << 2
                                           << QByteArray("[\n  {\n    \"id\": \"r\",\n    \"n\": \"1\"\n  },\n  {\n    \"id\": \"q\"\n  },\n  {\n    \"n\": \"新\",\n    \"id\": \"r\"\n  }\n]")
                                           << QByteArray("[\n  {\n    \"id\": \"r\",\n    \"n\": \"1\"\n  },\n  {\n    \"id\": \"q\"\n  }\n]");
    }
    void records_sharing_an_id_are_told_apart_by_the_row_chosen()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, row);
        QFETCH(QByteArray, after_edit);
        QFETCH(QByteArray, after_delete);
        const QString child = QStringLiteral("c");
        TempDataDir dir;
        dir.write("records_c.json", content);
        const auto position = static_cast<std::size_t>(row);
        RecordManager::update_record(child, RecordManager::get_records(child)[position], position, record_with("n", "新"));
        QCOMPARE(dir.read("records_c.json"), on_disk(after_edit));

        dir.write("records_c.json", content);
        RecordManager::delete_record(child, RecordManager::get_records(child)[position], position);
        QCOMPARE(dir.read("records_c.json"), on_disk(after_delete));
    }

    void a_unique_id_still_finds_its_record_after_the_file_changed()
    {
        TempDataDir dir;
        dir.write("records_c.json", R"([{"id":"a"},{"id":"b","n":"1"}])");
        const Record as_read = RecordManager::get_records(QStringLiteral("c"))[1];
        // Edited elsewhere meanwhile: the record moved and changed.
        dir.write("records_c.json", R"([{"id":"b","n":"2"}])");
        RecordManager::update_record(QStringLiteral("c"), as_read, 1, record_with("n", "新"));
        QCOMPARE(dir.read("records_c.json"), on_disk("[\n  {\n    \"n\": \"新\",\n    \"id\": \"b\"\n  }\n]"));
    }

    void a_shared_id_whose_chosen_record_changed_is_refused()
    {
        TempDataDir dir;
        dir.write("records_c.json", R"([{"id":"r","n":"1"},{"id":"r","n":"2"}])");
        const Record as_read = RecordManager::get_records(QStringLiteral("c"))[1];
        const QByteArray changed = R"([{"id":"r","n":"1"},{"id":"r","n":"3"}])";
        dir.write("records_c.json", changed);
        for (const auto& run : {std::function<void()>([&as_read] {
                                    RecordManager::update_record(QStringLiteral("c"), as_read, 1, record_with("n", "新"));
                                }),
                                std::function<void()>([&as_read] { RecordManager::delete_record(QStringLiteral("c"), as_read, 1); })}) {
            const QString failure = failure_of(run);
            QVERIFY2(failure.contains(dir.native_file(QStringLiteral("records_c.json")))
                         && failure.contains(QStringLiteral("多条编号为 “r” 的记录")),
                     qPrintable(failure));
            QCOMPARE(dir.read("records_c.json"), changed);
        }
    }

    void two_programs_adding_at_once_lose_nothing_data()
    {
        QTest::addColumn<QString>("locks");
        QTest::newRow("with the system's locks") << QString();
        QTest::newRow("flock failing (ENOLCK)") << QStringLiteral("fail");
        QTest::newRow("locks that stay on one computer") << QStringLiteral("local");
    }

    // Two programs that both reached the data (where the folder's lock cannot
    // hold) add records to one file as fast as they can: every record either
    // program said it saved is in the file once, and none is lost.
    void two_programs_adding_at_once_lose_nothing()
    {
#if defined(KELVARO_ADD_RECORDS) && defined(KELVARO_FILE_TROUBLE)
        QFETCH(QString, locks);
        TempDataDir dir;
        dir.write(REGISTRY, ONE_CHILD_REGISTRY);
        dir.write(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        const QString start = dir.path() + QStringLiteral("/../go-") + QFileInfo(dir.path()).fileName();
        const int count = 150;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KELVARO_FILE_TROUBLE));
        environment.insert(QStringLiteral("KELVARO_FLOCK"), locks);
        // Built with AddressSanitizer, the helper would refuse a library
        // loaded before the sanitizer's own.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           sanitizer + (sanitizer.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
        QProcess first;
        QProcess second;
        for (QProcess* program : {&first, &second}) {
            program->setProcessEnvironment(environment);
            program->start(QStringLiteral(KELVARO_ADD_RECORDS),
                           {dir.path(), ONE_CHILD_ID, QString::number(count), program == &first ? "甲" : "乙", start});
            QVERIFY(program->waitForStarted());
        }
        QFile go(start);
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        const auto removed = qScopeGuard([&start] { QFile::remove(start); });
        QStringList saved;
        int refused = 0;
        for (QProcess* program : {&first, &second}) {
            QVERIFY(program->waitForFinished(240000));
            QCOMPARE(program->exitCode(), 0);
            for (const QByteArray& line : program->readAllStandardOutput().split('\n')) {
                if (line.startsWith("saved "))
                    saved.append(QString::fromUtf8(line.mid(6)));
                else if (line.startsWith("refused "))
                    ++refused;
            }
        }
        QCOMPARE(saved.size() + refused, 2 * count);

        const std::vector<Record> records = RecordManager::get_records(ONE_CHILD_ID);
        QStringList kept;
        QSet<QString> ids;
        for (const Record& record : records) {
            kept.append(record.text_or("notes", QString()));
            ids.insert(record.text_or("id", QString()));
        }
        QCOMPARE(int(ids.size()), int(records.size()));
        QCOMPARE(kept.constLast(), QStringLiteral("复查"));
        kept.removeLast();
        kept.sort();
        saved.sort();
        QCOMPARE(kept, saved);
        // Nothing but the data is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{REGISTRY, ONE_CHILD_RECORDS_NAME}));
#else
        QSKIP("the second program and the file system's trouble are built on Linux only");
#endif
    }
};

QTEST_MAIN(TestDataSafety)
#include "test_data_safety.moc"
