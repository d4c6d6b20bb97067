// The store on a disk that misbehaves: every failure comes back as a
// StoreError naming the file, and nothing already stored is lost or mixed.
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/json_file.h"
#include "store/record_manager.h"
#include "store/store_error.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <random>

// ---------------------------------------------------------------------------
// POSIX-only fault injection (mounts, file-size limits, fork and kill). All of
// it lives here; elsewhere the tests that need it are skipped.
#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Fault { read_only, disk_full, size_limit };

// Mounts made by this process stay in a mount namespace of its own, so they
// vanish with it even when a test dies half-way.
bool private_mounts()
{
    static const bool available = geteuid() == 0 && unshare(CLONE_NEWNS) == 0
        && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return available;
}

// A data directory, root/data, on which one fault can be switched on and off.
// Root ignores permissions, so there the directory is made read-only by a
// read-only bind mount; the full disk is a small tmpfs with a filler file
// beside the data directory; the size limit is RLIMIT_FSIZE at 0 bytes.
class FaultyDisk {
public:
    FaultyDisk(const QString& root, Fault fault)
        : fault_(fault)
        , disk_(fault == Fault::disk_full ? root + QStringLiteral("/disk") : root)
    {
        if (fault_ == Fault::disk_full) {
            QDir().mkpath(disk_);
            mounted_disk_ = private_mounts()
                && mount("tmpfs", QFile::encodeName(disk_).constData(), "tmpfs", 0, "size=256k") == 0;
        }
        QDir().mkpath(data_dir());
        path_ = QFile::encodeName(data_dir());
    }
    ~FaultyDisk()
    {
        disarm();
        if (mounted_disk_)
            umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
    }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    QString data_dir() const { return disk_ + QStringLiteral("/data"); }

    // Why the fault cannot be made on this machine; empty when it can.
    QString unavailable() const
    {
        if (fault_ == Fault::disk_full && !mounted_disk_)
            return QStringLiteral("a full disk needs root and a tmpfs mount");
        if (fault_ == Fault::read_only && geteuid() == 0 && !private_mounts())
            return QStringLiteral("a read-only directory for root needs a bind mount");
        return QString();
    }

    bool arm()
    {
        armed_ = true;
        switch (fault_) {
        case Fault::read_only:
            return geteuid() != 0 ? chmod(path(), 0555) == 0 : bind_read_only();
        case Fault::disk_full:
            return fill_disk();
        case Fault::size_limit:
            return limit_file_size();
        }
        return false;
    }

    void disarm()
    {
        if (!armed_)
            return;
        armed_ = false;
        switch (fault_) {
        case Fault::read_only:
            if (geteuid() != 0)
                chmod(path(), 0700);
            else
                umount2(path(), MNT_DETACH);
            break;
        case Fault::disk_full:
            QFile::remove(filler());
            break;
        case Fault::size_limit:
            setrlimit(RLIMIT_FSIZE, &saved_limit_);
            std::signal(SIGXFSZ, saved_handler_);
            break;
        }
    }

private:
    const char* path() const { return path_.constData(); }
    QString filler() const { return disk_ + QStringLiteral("/filler"); }

    bool bind_read_only() const
    {
        return mount(path(), path(), nullptr, MS_BIND, nullptr) == 0
            && mount(nullptr, path(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    bool fill_disk() const
    {
        const int fd = open(QFile::encodeName(filler()).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        while (write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        close(fd);
        return full;
    }

    bool limit_file_size()
    {
        getrlimit(RLIMIT_FSIZE, &saved_limit_);
        // Without this the kernel kills the process instead of failing the write.
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_limit_;
        none.rlim_cur = 0;
        return setrlimit(RLIMIT_FSIZE, &none) == 0;
    }

    const Fault fault_;
    const QString disk_;
    bool mounted_disk_ = false;
    bool armed_ = false;
    rlimit saved_limit_{};
    void (*saved_handler_)(int) = SIG_DFL;
    QByteArray path_;
};

// Runs `save` over and over in a child process, which reports each finished
// save with one byte on a pipe, and kills it with SIGKILL `delay_us` after the
// first one finished.
bool kill_while_saving(const std::function<void()>& save, unsigned delay_us)
{
    int progress[2];
    if (pipe(progress) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(progress[0]);
        fcntl(progress[1], F_SETFL, O_NONBLOCK);
        try {
            for (;;) {
                save();
                const char done = 1;
                (void)!write(progress[1], &done, 1);
            }
        } catch (...) {
        }
        _exit(1);
    }
    close(progress[1]);
    char done = 0;
    const bool saved_once = read(progress[0], &done, 1) == 1;
    usleep(delay_us);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(progress[0]);
    return saved_once && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace
#endif
// ---------------------------------------------------------------------------

namespace {

const QString CHILD_ID = QStringLiteral("20260101080000");
const QString RECORD_ID = QStringLiteral("20260301090000");
const QString RECORDS_NAME = QStringLiteral("records_20260101080000.json");

const QByteArray REGISTRY = R"([
  {
    "id": "20260101080000",
    "name": "小明",
    "gender": "男",
    "birthday": "2018-05-01",
    "note": "左眼弱"
  }
])";

const QByteArray RECORDS = R"([
  {
    "date": "2026-03-01",
    "time": "09:00",
    "naked_right": "4.8",
    "naked_left": "4.6",
    "notes": "复查",
    "id": "20260301090000"
  }
])";

QString data_file(const QString& name)
{
    return QDir(DATA_DIR).filePath(name);
}

QByteArray read_file(const QString& name)
{
    QFile file(data_file(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void write_file(const QString& name, const QByteArray& bytes)
{
    QFile file(data_file(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList listing()
{
    return QDir(DATA_DIR).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

Record fields()
{
    Record record = Json::object();
    for (const QString& key : RecordManager::field_keys())
        record[key.toStdString()] = "5.0";
    return record;
}

struct Operation {
    const char* name;
    QString file;
    std::function<void()> run;
};

QList<Operation> operations()
{
    return {
        {"add child", QStringLiteral("children.json"),
         [] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QStringLiteral("2019-01-01")); }},
        {"edit child", QStringLiteral("children.json"),
         [] { ChildManager::update_child(CHILD_ID, QStringLiteral("小明明"), QStringLiteral("男"), QStringLiteral("2018-05-01")); }},
        {"delete child", QStringLiteral("children.json"), [] { ChildManager::delete_child(CHILD_ID); }},
        {"save children", QStringLiteral("children.json"), [] { ChildManager::save_children({}); }},
        {"add record", RECORDS_NAME, [] { RecordManager::add_record(CHILD_ID, fields()); }},
        {"edit record", RECORDS_NAME, [] { RecordManager::update_record(CHILD_ID, RECORD_ID, fields()); }},
        {"delete record", RECORDS_NAME, [] { RecordManager::delete_record(CHILD_ID, RECORD_ID); }},
        {"save records", RECORDS_NAME, [] { RecordManager::save_records(CHILD_ID, {}); }},
    };
}

const Operation& operation_named(const QString& name)
{
    static const QList<Operation> all = operations();
    for (const Operation& operation : all) {
        if (name == QLatin1String(operation.name))
            return operation;
    }
    qFatal("no operation %s", qPrintable(name));
}

// Returns the description of the StoreError that `run` threw, or a note that
// it threw none.
QString failure_of(const std::function<void()>& run)
{
    try {
        run();
    } catch (const StoreError& error) {
        return error.description();
    }
    return QStringLiteral("(no error)");
}

// `count` children in the data-file layout, written out by hand.
QByteArray many_children_text(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "\n" : ",\n";
        text += QByteArray(R"(  {
    "id": "2025%1",
    "name": "孩子%1",
    "gender": "女",
    "birthday": "2019-02-03",
    "note": "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"
  })").replace("%1", QByteArray::number(100000 + i));
    }
    return text + "\n]";
}

std::vector<Child> many_children(int count)
{
    std::vector<Child> children;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(100000 + i);
        Child child = Json::object();
        child["id"] = "2025" + number;
        child["name"] = "孩子" + number;
        child["gender"] = "女";
        child["birthday"] = "2019-02-03";
        child["note"] = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
        children.push_back(child);
    }
    return children;
}

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void a_failed_write_loses_nothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reason");
        const char* const faults[][2] = {
            {"read-only directory", "：文件或其所在的文件夹不可写入（可能是只读的，或没有权限）"},
            {"disk full", "：磁盘空间不足或系统资源不足"},
            {"file size limit", "：写入出错，磁盘可能已满"},
        };
        for (int fault = 0; fault < 3; ++fault) {
            for (const Operation& operation : operations()) {
                QTest::addRow("%s, %s", faults[fault][0], operation.name)
                    << fault << QString::fromLatin1(operation.name) << QString::fromUtf8(faults[fault][1]);
            }
        }
    }

    void a_failed_write_loses_nothing()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, fault);
        QFETCH(QString, operation);
        QFETCH(QString, reason);
        const Operation& op = operation_named(operation);
        TempDataDir root;
        FaultyDisk disk(root.path(), static_cast<Fault>(fault));
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        DATA_DIR = disk.data_dir();
        write_file(QStringLiteral("children.json"), REGISTRY);
        write_file(RECORDS_NAME, RECORDS);

        QVERIFY(disk.arm());
        const QString failure = failure_of(op.run);
        disk.disarm();

        QVERIFY2(failure.startsWith(QStringLiteral("无法保存文件 “")) && failure.contains(op.file) && failure.contains(reason),
                 qPrintable(failure));
        QCOMPARE(read_file(QStringLiteral("children.json")), REGISTRY);
        QCOMPARE(read_file(RECORDS_NAME), RECORDS);
        QCOMPARE(listing(), (QStringList{QStringLiteral("children.json"), RECORDS_NAME}));
        // Once the disk is well again the same operation goes through.
        QCOMPARE(failure_of(op.run), QStringLiteral("(no error)"));
#else
        QSKIP("fault injection needs POSIX");
#endif
    }

    void a_records_file_replaced_by_a_directory_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* name : {"add record", "edit record", "delete record", "save records"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void a_records_file_replaced_by_a_directory()
    {
        QFETCH(QString, operation);
        TempDataDir dir;
        dir.write("children.json", REGISTRY);
        QVERIFY(QDir(dir.path()).mkpath(RECORDS_NAME + QStringLiteral("/inside")));

        QVERIFY_EXCEPTION_THROWN(RecordManager::get_records(CHILD_ID), StoreError);
        const QString failure = failure_of(operation_named(operation).run);
        QVERIFY2(failure.contains(RECORDS_NAME), qPrintable(failure));
        QCOMPARE(dir.read("children.json"), REGISTRY);
        QVERIFY(QFileInfo(dir.file(RECORDS_NAME + QStringLiteral("/inside"))).isDir());
        QCOMPARE(listing(), (QStringList{QStringLiteral("children.json"), RECORDS_NAME}));
    }

    void deleting_a_child_whose_records_file_is_a_directory_reports_it()
    {
        TempDataDir dir;
        dir.write("children.json", REGISTRY);
        QVERIFY(QDir(dir.path()).mkpath(RECORDS_NAME + QStringLiteral("/inside")));
        const QString failure = failure_of([] { ChildManager::delete_child(CHILD_ID); });
        QVERIFY2(failure.startsWith(QStringLiteral("无法删除文件 “")) && failure.contains(RECORDS_NAME), qPrintable(failure));
        QVERIFY(QFileInfo(dir.file(RECORDS_NAME + QStringLiteral("/inside"))).isDir());
    }

    void a_registry_replaced_by_a_directory_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* name : {"add child", "edit child", "delete child", "save children"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void a_registry_replaced_by_a_directory()
    {
        QFETCH(QString, operation);
        TempDataDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("children.json/inside")));
        dir.write(RECORDS_NAME, RECORDS);

        QVERIFY_EXCEPTION_THROWN(ChildManager::get_children(), StoreError);
        const QString failure = failure_of(operation_named(operation).run);
        QVERIFY2(failure.contains(QStringLiteral("children.json")), qPrintable(failure));
        QCOMPARE(dir.read(RECORDS_NAME), RECORDS);
        QVERIFY(QFileInfo(dir.file(QStringLiteral("children.json/inside"))).isDir());
    }

    void a_file_nested_too_deep_is_refused_and_kept()
    {
        TempDataDir dir;
        const int depth = 100000;
        const QByteArray nested = R"([{"id":"a","name":"n","gender":"男","x":)" + QByteArray(depth, '[')
            + QByteArray(depth, ']') + "}]";
        dir.write("children.json", nested);
        const QString failure = failure_of([] { ChildManager::get_children(); });
        QVERIFY2(failure.startsWith(QStringLiteral("文件 “")) && failure.contains(QStringLiteral("children.json")),
                 qPrintable(failure));
        QCOMPARE(failure_of([] { ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QString()); }),
                 failure);
        QCOMPARE(dir.read("children.json"), nested);
    }

    void a_save_killed_at_any_moment_leaves_the_old_or_the_new_file()
    {
#ifdef Q_OS_UNIX
        TempDataDir dir;
        const QByteArray old_text = many_children_text(1);
        const QByteArray new_text = many_children_text(3000);
        const std::vector<Child> old_list = many_children(1);
        const std::vector<Child> new_list = many_children(3000);
        std::mt19937 random(20261224);
        for (int round = 0; round < 200; ++round) {
            dir.write("children.json", old_text);
            bool newer = false;
            // The child alternates the two contents; whichever it was in the
            // middle of, the file must hold one of them whole.
            const auto save = [&]() {
                newer = !newer;
                ChildManager::save_children(newer ? new_list : old_list);
            };
            QVERIFY(kill_while_saving(save, random() % 3000));
            const QByteArray left = dir.read("children.json");
            QVERIFY2(left == old_text || left == new_text,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(left.size())));
            for (const QString& name : listing()) {
                if (name != QLatin1String("children.json"))
                    QVERIFY(QFile::remove(dir.file(name)));
            }
        }
#else
        QSKIP("fault injection needs POSIX");
#endif
    }
};

QTEST_GUILESS_MAIN(TestFaults)
#include "test_faults.moc"
