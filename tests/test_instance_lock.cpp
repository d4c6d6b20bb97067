// The lock that keeps a second Kelvaro off a data folder: one file inside the
// folder, held with the system's own lock, met under every name of the
// folder, never refusing the parent because of what it holds or what stands
// in its place, and never part of the data.
#include "app/instance_lock.h"
#include "backup/backup_check.h"
#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "support/export_fixture.h"
#include "support/folder_snapshot.h"
#include "support/rooted_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

const QString LOCK_NAME = QStringLiteral("kelvaro.lock");

QStringList everything_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray bytes_of(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Points the system's temporary folder at `path` for as long as it lives.
class TemporaryFolderSetTo {
public:
    explicit TemporaryFolderSetTo(const QString& path)
    {
        for (const char* name : NAMES) {
            saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
            qputenv(name, QFile::encodeName(QDir::toNativeSeparators(path)));
        }
    }
    ~TemporaryFolderSetTo()
    {
        for (std::size_t i = 0; i < std::size(NAMES); ++i) {
            if (saved[i])
                qputenv(NAMES[i], *saved[i]);
            else
                qunsetenv(NAMES[i]);
        }
    }
    TemporaryFolderSetTo(const TemporaryFolderSetTo&) = delete;
    TemporaryFolderSetTo& operator=(const TemporaryFolderSetTo&) = delete;

private:
#ifdef Q_OS_WIN
    static constexpr const char* NAMES[] = {"TMP", "TEMP"};
#else
    static constexpr const char* NAMES[] = {"TMPDIR"};
#endif
    std::vector<std::optional<QByteArray>> saved;
};

#ifdef Q_OS_UNIX
// Whether some process holds the system's lock on the file at `path`, asked
// the way any other program would: through an open of its own.
bool locked_by_someone(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return taken;
}

ino_t inode_of(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_ino : 0;
}

// Runs `run` with the rights of the unprivileged user "nobody" when the test
// runs as root, whom no permission bits stop.
template <typename Run>
auto as_nobody(Run run)
{
    const bool root = ::geteuid() == 0;
    if (root && ::setegid(65534) != 0)
        qFatal("cannot take the group nogroup");
    if (root && ::seteuid(65534) != 0)
        qFatal("cannot become nobody");
    const auto result = run();
    if (root && (::seteuid(0) != 0 || ::setegid(0) != 0))
        qFatal("cannot become root again");
    return result;
}
#endif

} // namespace

class TestInstanceLock : public QObject {
    Q_OBJECT

private slots:
    void the_lock_is_one_file_inside_the_data_folder()
    {
        QTemporaryDir places;
        const QString data = QDir(places.path()).filePath(QStringLiteral("KelvaroData"));
        QVERIFY(QDir().mkpath(data));
        QCOMPARE(InstanceLock::lock_path(data), QDir(data).filePath(LOCK_NAME));
        {
            InstanceLock first(data);
            QVERIFY(first.acquire());
            QCOMPARE(everything_in(data), QStringList{LOCK_NAME});
            QVERIFY(QFileInfo(QDir(data).filePath(LOCK_NAME)).isFile());
#ifdef Q_OS_WIN
            // The parent sees only their data in Explorer.
            QVERIFY(QFileInfo(QDir(data).filePath(LOCK_NAME)).isHidden());
#endif
#ifdef Q_OS_UNIX
            QVERIFY(locked_by_someone(QDir(data).filePath(LOCK_NAME)));
#endif
        }
#ifdef Q_OS_UNIX
        QVERIFY(!locked_by_someone(QDir(data).filePath(LOCK_NAME)));
#endif
        // Left in place, holding nothing: it is not data.
        QCOMPARE(everything_in(data), QStringList{LOCK_NAME});
        QCOMPARE(bytes_of(QDir(data).filePath(LOCK_NAME)), QByteArray());
    }

    void a_second_lock_on_the_folder_is_refused_under_any_of_its_names()
    {
        QTemporaryDir places;
        const QDir base(places.path());
        const QString data = base.filePath(QStringLiteral("KelvaroData"));
        const QString other = base.filePath(QStringLiteral("other"));
        const QString other_temp = base.filePath(QStringLiteral("temp"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(other) && QDir().mkpath(other_temp));

        InstanceLock first(data);
        QVERIFY(first.acquire());
        QVERIFY(!InstanceLock(data).acquire());
        QVERIFY(!InstanceLock(data + QStringLiteral("/")).acquire());
        QVERIFY(!InstanceLock(base.filePath(QStringLiteral("other/../KelvaroData"))).acquire());
        {
            // Another account has a temporary folder of its own.
            const TemporaryFolderSetTo temp(other_temp);
            QVERIFY(!InstanceLock(data).acquire());
        }
#ifdef Q_OS_UNIX
        const QString link = base.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(data, link));
        QVERIFY(!InstanceLock(link).acquire());
#endif
        // Another folder is another lock.
        InstanceLock elsewhere(other);
        QVERIFY(elsewhere.acquire());
        QCOMPARE(everything_in(other), QStringList{LOCK_NAME});
    }

    void the_lock_goes_with_its_holder_and_its_file_stays()
    {
        QTemporaryDir data;
        const QString path = QDir(data.path()).filePath(LOCK_NAME);
        std::optional<InstanceLock> first(std::in_place, data.path());
        QVERIFY(first->acquire());
#ifdef Q_OS_UNIX
        const ino_t made = inode_of(path);
        QVERIFY(made != 0);
#endif
        first.reset();
        InstanceLock again(data.path());
        QVERIFY(again.acquire());
        QVERIFY(!InstanceLock(data.path()).acquire());
#ifdef Q_OS_UNIX
        // Opened again, never made anew.
        QCOMPARE(inode_of(path), made);
#endif
    }

    void whatever_the_lock_file_holds_it_never_refuses_the_parent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty, as a power cut can leave it") << QByteArray();
        QTest::newRow("garbled") << QByteArray("\xff\xfe\x00\x01garbage\n\x80", 14);
        QTest::newRow("another host's lock") << QByteArray("4242\nkelvaro\nother-laptop\n{3f2a9c1e}\n");
        QTest::newRow("this process's own number") << QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        QTest::newRow("large") << QByteArray(1 << 20, 'x');
    }
    void whatever_the_lock_file_holds_it_never_refuses_the_parent()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir data;
        const QString path = QDir(data.path()).filePath(LOCK_NAME);
        QVERIFY(write_file(path, content));
        {
            InstanceLock lock(data.path());
            QVERIFY(lock.acquire());
            // It still keeps a second start out.
            QVERIFY(!InstanceLock(data.path()).acquire());
        }
        QCOMPARE(bytes_of(path), content);
        QCOMPARE(everything_in(data.path()), QStringList{LOCK_NAME});
    }

#ifdef Q_OS_UNIX
    void something_else_by_the_lock_name_neither_hangs_nor_redirects_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to a file outside") << QStringLiteral("link");
        QTest::newRow("link to nothing") << QStringLiteral("dangling");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void something_else_by_the_lock_name_neither_hangs_nor_redirects()
    {
        QFETCH(QString, kind);
        QTemporaryDir places;
        const QDir base(places.path());
        const QString data = base.filePath(QStringLiteral("KelvaroData"));
        const QString outside = base.filePath(QStringLiteral("outside.txt"));
        const QString path = QDir(data).filePath(LOCK_NAME);
        QVERIFY(QDir().mkpath(data));
        const QByteArray theirs = "someone else's file";
        if (kind == QLatin1String("fifo"))
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(outside, path));
        if (kind == QLatin1String("link"))
            QVERIFY(write_file(outside, theirs));

        // A FIFO opened for the lock without care would block here for good.
        InstanceLock lock(data);
        QVERIFY(lock.acquire());
        QVERIFY(InstanceLock(data).acquire());
        if (kind == QLatin1String("link")) {
            QVERIFY(!locked_by_someone(outside));
            QCOMPARE(bytes_of(outside), theirs);
        } else {
            QVERIFY(!QFileInfo::exists(outside));
        }
        const QFileInfo entry(path);
        QCOMPARE(entry.isSymLink(), kind == QLatin1String("link") || kind == QLatin1String("dangling"));
        QCOMPARE(entry.isDir(), kind == QLatin1String("folder"));
        QCOMPARE(everything_in(base.path()), (QStringList{QStringLiteral("KelvaroData")}
                                              + (kind == QLatin1String("link") ? QStringList{QStringLiteral("outside.txt")}
                                                                                 : QStringList())));
    }

    void an_account_that_cannot_write_the_lock_file_still_locks_with_it()
    {
        if (::geteuid() != 0)
            QSKIP("a second account needs root to play it");
        QTemporaryDir data;
        QVERIFY(::chmod(QFile::encodeName(data.path()).constData(), 0755) == 0);
        {
            InstanceLock owner(data.path());
            QVERIFY(owner.acquire());
        }
        const QString path = QDir(data.path()).filePath(LOCK_NAME);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        // Read-only for the second account, and still the one lock.
        InstanceLock second(data.path());
        QVERIFY(as_nobody([&second] { return second.acquire(); }));
        QVERIFY(locked_by_someone(path));
        QVERIFY(!InstanceLock(data.path()).acquire());
    }

    void a_folder_the_lock_cannot_be_made_in_still_opens()
    {
        if (::geteuid() != 0)
            QSKIP("a folder closed to writing needs root to be closed to this test");
        QTemporaryDir data;
        QVERIFY(::chmod(QFile::encodeName(data.path()).constData(), 0755) == 0);
        InstanceLock lock(data.path());
        QVERIFY(as_nobody([&lock] { return lock.acquire(); }));
        QVERIFY(everything_in(data.path()).isEmpty());
    }
#endif

    void backups_and_restores_leave_the_lock_alone()
    {
        RootedDataDir dir;
        write_export_fixture();
        InstanceLock lock(dir.data());
        QVERIFY(lock.acquire());
        const QString lock_file = QDir(dir.data()).filePath(LOCK_NAME);
        QVERIFY(write_file(lock_file, "whatever a lock file may hold"));

        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        const QStringList held = folder_snapshot(backup).keys();
        QCOMPARE(held, (QStringList{QStringLiteral("children.json"), QStringLiteral("manifest.json"),
                                    QStringLiteral("records_") + XIAOMING_ID + QStringLiteral(".json"),
                                    QStringLiteral("records_") + XIAOHONG_ID + QStringLiteral(".json")}));
        QVERIFY(!bytes_of(QDir(backup).filePath(QStringLiteral("manifest.json"))).contains("kelvaro.lock"));

#ifdef Q_OS_UNIX
        const ino_t before = inode_of(lock_file);
#endif
        const CheckedBackup checked = BackupCheck::read(backup);
        QVERIFY(checked.damaged_names().isEmpty());
        Restore::run(checked.restorable(), backup, dir.data());
        QVERIFY(folder_snapshot(dir.data()).contains(LOCK_NAME));
        QCOMPARE(bytes_of(lock_file), QByteArray("whatever a lock file may hold"));
#ifdef Q_OS_UNIX
        QCOMPARE(inode_of(lock_file), before);
        QVERIFY(locked_by_someone(lock_file));
#endif
        QVERIFY(!InstanceLock(dir.data()).acquire());
    }
};

QTEST_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
