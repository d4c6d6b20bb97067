// The lock that keeps a second Kelvaro off a data folder: one file inside the
// folder, held with the system's own lock, met under every name of the
// folder, never refusing the parent because of what it holds or what stands
// in its place, and never part of the data.
#include "app/instance_lock.h"
#include "app/instance_lock_texts.h"
#include "backup/backup_check.h"
#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "support/export_fixture.h"
#include "support/folder_snapshot.h"
#include "support/rooted_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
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

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <sys/vfs.h>

// The file systems where the system's lock cannot be trusted, played in this
// process: flock failing with ENOLCK, as on a share without a lock service,
// or succeeding for everyone on a FUSE file system, as sshfs and gvfs keep
// their locks on one computer.
namespace {
enum class Locks { real, failing, local_only };
Locks locks = Locks::real;

template <typename Function>
Function real_call(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
} // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
extern "C" int flock(int fd, int operation) noexcept
{
    if (locks == Locks::failing) {
        errno = ENOLCK;
        return -1;
    }
    if (locks == Locks::local_only)
        return 0;
    return real_call<int (*)(int, int)>("flock")(fd, operation);
}

extern "C" int statfs(const char* path, struct statfs* info) noexcept
{
    const int result = real_call<int (*)(const char*, struct statfs*)>("statfs")(path, info);
    if (result == 0 && locks == Locks::local_only)
        info->f_type = 0x65735546; // FUSE
    return result;
}
#pragma GCC diagnostic pop
#endif

namespace {

const QString LOCK_NAME = QStringLiteral("kelvaro.lock");
constexpr auto HELD = InstanceLock::Outcome::held;
constexpr auto HELD_ELSEWHERE = InstanceLock::Outcome::held_elsewhere;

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

#ifdef Q_OS_LINUX
// Plays the file system `row` names for as long as it lives.
class LocksPlayed {
public:
    explicit LocksPlayed(Locks played) { locks = played; }
    ~LocksPlayed() { locks = Locks::real; }
    LocksPlayed(const LocksPlayed&) = delete;
    LocksPlayed& operator=(const LocksPlayed&) = delete;
};

QByteArray boot_id()
{
    return bytes_of(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
}

// Field 22 of /proc/<pid>/stat: when the process started.
QByteArray start_of(qint64 pid)
{
    const QByteArray stat = bytes_of(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(19);
}

// A claim as a Kelvaro writes it.
QByteArray claim_text(const QString& host, const QByteArray& boot, qint64 pid, const QByteArray& started)
{
    return "Kelvaro claim\nhost=" + host.toUtf8() + "\nboot=" + boot + "\npid=" + QByteArray::number(pid)
        + "\nstarted=" + started + "\n";
}

// The number of a process that has ended.
qint64 an_ended_process()
{
    QProcess done;
    done.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    if (!done.waitForFinished())
        return 0;
    return done.readAllStandardOutput().trimmed().toLongLong();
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
            QCOMPARE(first.acquire(), HELD);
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
        QCOMPARE(first.acquire(), HELD);
        QCOMPARE(InstanceLock(data).acquire(), HELD_ELSEWHERE);
        QCOMPARE(InstanceLock(data + QStringLiteral("/")).acquire(), HELD_ELSEWHERE);
        QCOMPARE(InstanceLock(base.filePath(QStringLiteral("other/../KelvaroData"))).acquire(), HELD_ELSEWHERE);
        {
            // Another account has a temporary folder of its own.
            const TemporaryFolderSetTo temp(other_temp);
            QCOMPARE(InstanceLock(data).acquire(), HELD_ELSEWHERE);
        }
#ifdef Q_OS_UNIX
        const QString link = base.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(data, link));
        QCOMPARE(InstanceLock(link).acquire(), HELD_ELSEWHERE);
#endif
        // Another folder is another lock.
        InstanceLock elsewhere(other);
        QCOMPARE(elsewhere.acquire(), HELD);
        QCOMPARE(everything_in(other), QStringList{LOCK_NAME});
    }

    void the_lock_goes_with_its_holder_and_its_file_stays()
    {
        QTemporaryDir data;
        const QString path = QDir(data.path()).filePath(LOCK_NAME);
        std::optional<InstanceLock> first(std::in_place, data.path());
        QCOMPARE(first->acquire(), HELD);
#ifdef Q_OS_UNIX
        const ino_t made = inode_of(path);
        QVERIFY(made != 0);
#endif
        first.reset();
        InstanceLock again(data.path());
        QCOMPARE(again.acquire(), HELD);
        QCOMPARE(InstanceLock(data.path()).acquire(), HELD_ELSEWHERE);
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
            QCOMPARE(lock.acquire(), HELD);
            // It still keeps a second start out.
            QCOMPARE(InstanceLock(data.path()).acquire(), HELD_ELSEWHERE);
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
        QCOMPARE(lock.acquire(), HELD);
        // The claim beside it keeps a second start out all the same.
        QCOMPARE(InstanceLock(data).acquire(), HELD_ELSEWHERE);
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
            QCOMPARE(owner.acquire(), HELD);
        }
        const QString path = QDir(data.path()).filePath(LOCK_NAME);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        // Read-only for the second account, and still the one lock.
        InstanceLock second(data.path());
        QCOMPARE(as_nobody([&second] { return second.acquire(); }), HELD);
        QVERIFY(locked_by_someone(path));
        QCOMPARE(InstanceLock(data.path()).acquire(), HELD_ELSEWHERE);
    }

    void a_folder_the_lock_cannot_be_made_in_still_opens()
    {
        if (::geteuid() != 0)
            QSKIP("a folder closed to writing needs root to be closed to this test");
        QTemporaryDir data;
        QVERIFY(::chmod(QFile::encodeName(data.path()).constData(), 0755) == 0);
        InstanceLock lock(data.path());
        QCOMPARE(as_nobody([&lock] { return lock.acquire(); }), InstanceLock::Outcome::unguarded);
        QVERIFY(everything_in(data.path()).isEmpty());
    }
#endif

    void backups_and_restores_leave_the_lock_alone()
    {
        RootedDataDir dir;
        write_export_fixture();
        InstanceLock lock(dir.data());
        QCOMPARE(lock.acquire(), HELD);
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
        QVERIFY(Restore::run(checked.restorable(), backup, dir.data()).journal_left.isEmpty());
        QVERIFY(folder_snapshot(dir.data()).contains(LOCK_NAME));
        QCOMPARE(bytes_of(lock_file), QByteArray("whatever a lock file may hold"));
#ifdef Q_OS_UNIX
        QCOMPARE(inode_of(lock_file), before);
        QVERIFY(locked_by_someone(lock_file));
#endif
        QCOMPARE(InstanceLock(dir.data()).acquire(), HELD_ELSEWHERE);
    }

    void where_the_system_lock_cannot_be_trusted_a_claim_keeps_a_second_start_out_data()
    {
        QTest::addColumn<bool>("failing");
        QTest::newRow("flock failing (ENOLCK)") << true;
        QTest::newRow("a share whose locks stay on one computer") << false;
    }

    void where_the_system_lock_cannot_be_trusted_a_claim_keeps_a_second_start_out()
    {
#ifdef Q_OS_LINUX
        QFETCH(bool, failing);
        const LocksPlayed playing(failing ? Locks::failing : Locks::local_only);
        QTemporaryDir data;
        const QString claim = QDir(data.path()).filePath(QStringLiteral("kelvaro.lock.claim"));
        {
            InstanceLock first(data.path());
            QCOMPARE(first.acquire(), HELD);
            QCOMPARE(bytes_of(claim), claim_text(QSysInfo::machineHostName(), boot_id(), QCoreApplication::applicationPid(),
                                                 start_of(QCoreApplication::applicationPid())));
            QVERIFY(QFile::permissions(claim).testFlag(QFile::ReadOther));
            InstanceLock second(data.path());
            QCOMPARE(second.acquire(), HELD_ELSEWHERE);
            QCOMPARE(second.blocking_claim(), claim);
            QVERIFY(second.claim_of_this_computer());
            // This computer's claim goes with its program: nothing to remove by hand.
            QCOMPARE(InstanceLockTexts::already_open(second, data.path()),
                     QStringLiteral("视力检查记录表已经打开了（数据文件夹 “%1”）。请使用已经打开的窗口：同一份数据一次只能在一个窗口中修改。")
                         .arg(QDir::toNativeSeparators(data.path())));
        }
        QCOMPARE(everything_in(data.path()), QStringList{LOCK_NAME});
        InstanceLock again(data.path());
        QCOMPARE(again.acquire(), HELD);
#else
        QSKIP("the file systems are played by calls this test puts in place on Linux");
#endif
    }

    void a_claim_left_behind_is_taken_over_only_when_proven_stale_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("taken_over");
        QTest::newRow("a process that has ended") << "ended" << true;
        QTest::newRow("a process of an earlier boot") << "earlier boot" << true;
        QTest::newRow("a process number now another process's") << "reused" << true;
        QTest::newRow("a process still running") << "running" << false;
        QTest::newRow("another computer's") << "another computer" << false;
        QTest::newRow("garbled") << "garbled" << false;
        QTest::newRow("empty") << "empty" << false;
    }

    void a_claim_left_behind_is_taken_over_only_when_proven_stale()
    {
#ifdef Q_OS_LINUX
        QFETCH(QString, holder);
        QFETCH(bool, taken_over);
        const LocksPlayed playing(Locks::failing);
        QTemporaryDir data;
        const QString claim = QDir(data.path()).filePath(QStringLiteral("kelvaro.lock.claim"));
        const QString host = QSysInfo::machineHostName();
        const qint64 self = QCoreApplication::applicationPid();
        QByteArray left;
        if (holder == "ended") {
            const qint64 ended = an_ended_process();
            QVERIFY(ended > 0);
            left = claim_text(host, boot_id(), ended, "12345");
        } else if (holder == "earlier boot") {
            left = claim_text(host, "00000000-0000-0000-0000-000000000000", self, start_of(self));
        } else if (holder == "reused") {
            left = claim_text(host, boot_id(), self, start_of(self) + "0");
        } else if (holder == "running") {
            left = claim_text(host, boot_id(), self, start_of(self));
        } else if (holder == "another computer") {
            left = claim_text(QStringLiteral("书房的电脑"), "ffffffff-0000-0000-0000-000000000000", 4242, "777");
        } else if (holder == "garbled") {
            left = "\xff\xfe garbage\n";
        }
        QVERIFY(write_file(claim, left));

        InstanceLock lock(data.path());
        QCOMPARE(lock.acquire(), taken_over ? HELD : HELD_ELSEWHERE);
        if (taken_over) {
            QCOMPARE(bytes_of(claim), claim_text(host, boot_id(), self, start_of(self)));
            return;
        }
        QCOMPARE(bytes_of(claim), left);
        QCOMPARE(lock.blocking_claim(), claim);
        const QString text = InstanceLockTexts::already_open(lock, data.path());
        if (holder == "running") {
            QVERIFY2(!text.contains(QDir::toNativeSeparators(claim)), qPrintable(text));
            return;
        }
        // A claim that may outlive its program is named, for the parent to remove.
        const QString where = holder == "another computer" ? QStringLiteral("在电脑 “书房的电脑” 上") : QString();
        QCOMPARE(text, QStringLiteral("视力检查记录表已经%1打开了（数据文件夹 “%2”）。请使用已经打开的窗口：同一份数据一次只能在一个窗口中修改。"
                                      "\n\n如果确定那里的视力检查记录表已经关闭（例如那台电脑断了电），请删除文件 “%3” 后再启动。")
                           .arg(where, QDir::toNativeSeparators(data.path()), QDir::toNativeSeparators(claim)));
#else
        QSKIP("the claim is used here where flock is played failing, on Linux");
#endif
    }

    void where_nothing_can_keep_a_second_window_out_the_parent_is_told()
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0)
            QSKIP("a folder closed to writing needs root to be closed to this test");
        const LocksPlayed playing(Locks::failing);
        QTemporaryDir data;
        QVERIFY(::chmod(QFile::encodeName(data.path()).constData(), 0755) == 0);
        {
            InstanceLock made(data.path());
            QCOMPARE(made.acquire(), HELD);
        }
        // Neither the lock nor a claim can be had by an account that may
        // only read the folder.
        InstanceLock lock(data.path());
        QCOMPARE(as_nobody([&lock] { return lock.acquire(); }), InstanceLock::Outcome::unguarded);
        QCOMPARE(everything_in(data.path()), QStringList{LOCK_NAME});
        QCOMPARE(InstanceLockTexts::cannot_keep_out(data.path()),
                 QStringLiteral("数据文件夹 “%1” 所在的位置不能加锁（例如只读的文件夹，或不支持文件锁的网络共享），"
                                "视力检查记录表无法阻止同一份数据在另一个窗口中再打开一次。\n请只打开一个视力检查记录表窗口。")
                     .arg(QDir::toNativeSeparators(data.path())));
#else
        QSKIP("the file systems are played by calls this test puts in place on Linux");
#endif
    }

    void a_lock_file_root_made_first_still_locks_for_the_parent_data()
    {
        QTest::addColumn<int>("umask_of_root");
        QTest::addColumn<bool>("made_by_the_older_version");
        QTest::newRow("umask 077") << 077 << false;
        QTest::newRow("umask 027") << 027 << false;
        QTest::newRow("0600, as the older version made it under umask 077") << 077 << true;
    }

    void a_lock_file_root_made_first_still_locks_for_the_parent()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, umask_of_root);
        QFETCH(bool, made_by_the_older_version);
        if (::geteuid() != 0)
            QSKIP("a first start as root needs root");
        // The parent's data folder, which root opened the program on once.
        QTemporaryDir data;
        QVERIFY(::chown(QFile::encodeName(data.path()).constData(), 65534, 65534) == 0);
        const QString path = QDir(data.path()).filePath(LOCK_NAME);
        const mode_t parents_umask = ::umask(static_cast<mode_t>(umask_of_root));
        {
            InstanceLock as_root(data.path());
            QCOMPARE(as_root.acquire(), HELD);
        }
        ::umask(parents_umask);
        struct stat made {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &made) == 0);
        QCOMPARE(made.st_mode & 07777, mode_t(0644));
        if (made_by_the_older_version)
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);

        InstanceLock first(data.path());
        QCOMPARE(as_nobody([&first] { return first.acquire(); }), HELD);
        InstanceLock second(data.path());
        QCOMPARE(as_nobody([&second] { return second.acquire(); }), HELD_ELSEWHERE);
        // One the parent cannot open at all is backed by a claim.
        QCOMPARE(QFileInfo::exists(QDir(data.path()).filePath(QStringLiteral("kelvaro.lock.claim"))),
                 made_by_the_older_version);
#else
        QSKIP("umask and accounts are POSIX");
#endif
    }
};

QTEST_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
