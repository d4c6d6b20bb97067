// A save that leaves the file as the parent had it and survives a power cut:
// the exact mode kept when the program runs as root, and the folder synced
// after the rename that put the new file in place, and after a restore's
// last removal before its journal goes.
#include "backup/backup_check.h"
#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "backup/restore_journal.h"
#include "store/child_manager.h"
#include "store/record_manager.h"
#include "support/data_files.h"
#include "support/one_child_files.h"
#include "support/rooted_data_dir.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <fcntl.h>

#include <cstdio>

// What this process asks of the disk while `watching`: the path of each
// descriptor synced, and each rename, in order. The calls are the real ones,
// looked up past these definitions; only the record is added.
namespace {
bool watching = false;
std::vector<std::string> disk_calls;

std::string path_of(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t size = ::readlink(link, target, sizeof target - 1);
    return size > 0 ? std::string(target, static_cast<std::size_t>(size)) : std::string("?");
}

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int fsync(int fd)
{
    if (watching)
        disk_calls.push_back("sync " + path_of(fd));
    return real<int (*)(int)>("fsync")(fd);
}

extern "C" int fdatasync(int fd)
{
    if (watching)
        disk_calls.push_back("sync " + path_of(fd));
    return real<int (*)(int)>("fdatasync")(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (watching)
        disk_calls.push_back(std::string("rename to ") + to);
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int unlink(const char* path) noexcept
{
    if (watching)
        disk_calls.push_back(std::string("remove ") + path);
    return real<int (*)(const char*)>("unlink")(path);
}

extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) noexcept
{
    if (watching)
        disk_calls.push_back(std::string("rename to ") + (to_folder == AT_FDCWD ? "" : path_of(to_folder) + "/") + to);
    return real<int (*)(int, const char*, int, const char*)>("renameat")(from_folder, from, to_folder, to);
}
#endif

namespace {

const QString REGISTRY = QStringLiteral("children.json");

#ifdef Q_OS_UNIX
mode_t mode_of(const QString& path)
{
    struct stat entry {};
    return ::stat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & 07777 : mode_t(0);
}
#endif

} // namespace

class TestDurableSave : public QObject {
    Q_OBJECT

private slots:
#ifdef Q_OS_UNIX
    void a_save_as_root_keeps_the_exact_mode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("another_owner");
        for (const int mode : {0444, 0400, 0440, 0640, 0604}) {
            for (const bool another : {false, true}) {
                const QString name = QStringLiteral("%1, %2").arg(mode, 4, 8, QLatin1Char('0'))
                                         .arg(another ? QStringLiteral("the parent's file") : QStringLiteral("root's file"));
                QTest::newRow(qPrintable(name)) << mode << another;
            }
        }
    }
    void a_save_as_root_keeps_the_exact_mode()
    {
        QFETCH(int, mode);
        QFETCH(bool, another_owner);
        if (::geteuid() != 0)
            QSKIP("only root can write a file that its mode keeps read-only");
        TempDataDir dir;
        dir.write(REGISTRY, ONE_CHILD_REGISTRY);
        dir.write(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        for (const QString& name : {REGISTRY, ONE_CHILD_RECORDS_NAME}) {
            const QByteArray path = QFile::encodeName(dir.file(name));
            if (another_owner)
                QVERIFY(::chown(path.constData(), 65534, 65534) == 0);
            QVERIFY(::chmod(path.constData(), static_cast<mode_t>(mode)) == 0);
        }

        ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QStringLiteral("2019-01-01"));
        Record record;
        record.set("notes", QStringLiteral("新"));
        RecordManager::add_record(ONE_CHILD_ID, record);

        QVERIFY(dir.read(REGISTRY).contains("小红"));
        QVERIFY(dir.read(ONE_CHILD_RECORDS_NAME).contains("新"));
        for (const QString& name : {REGISTRY, ONE_CHILD_RECORDS_NAME})
            QCOMPARE(mode_of(dir.file(name)), static_cast<mode_t>(mode));
    }
#endif

#ifdef Q_OS_LINUX
    void the_folder_is_synced_after_the_new_file_is_put_in_place()
    {
        TempDataDir dir;
        dir.write(REGISTRY, ONE_CHILD_REGISTRY);
        const std::string folder = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath()).toStdString();
        const std::string registry = folder + "/children.json";

        disk_calls.clear();
        watching = true;
        ChildManager::add_child(QStringLiteral("小红"), QStringLiteral("女"), QStringLiteral("2019-01-01"));
        watching = false;

        std::string calls;
        for (const std::string& call : disk_calls)
            calls += call + "\n";
        std::size_t renamed = disk_calls.size();
        for (std::size_t i = 0; i < disk_calls.size(); ++i) {
            if (disk_calls[i] == "rename to " + registry || disk_calls[i] == "rename to " + dir.file(REGISTRY).toStdString())
                renamed = i;
        }
        QVERIFY2(renamed < disk_calls.size(), calls.c_str());
        // The new content reached the disk before it took the old one's name...
        bool content_synced = false;
        for (std::size_t i = 0; i < renamed; ++i)
            content_synced = content_synced || disk_calls[i].rfind("sync " + folder + "/", 0) == 0;
        QVERIFY2(content_synced, calls.c_str());
        // ...and the folder that holds the new name after.
        bool folder_synced = false;
        for (std::size_t i = renamed + 1; i < disk_calls.size(); ++i)
            folder_synced = folder_synced || disk_calls[i] == "sync " + folder;
        QVERIFY2(folder_synced, calls.c_str());
        QVERIFY(dir.read(REGISTRY).contains("小红"));
    }

    void a_restore_syncs_the_folder_after_its_last_removal_before_the_journal_goes()
    {
        RootedDataDir dir;
        write_data_file(REGISTRY, ONE_CHILD_REGISTRY);
        const QString backup = BackupWriter::write(dir.data(), dir.root());
        // A records file the backup lacks, which the restore removes last.
        write_data_file(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);
        const std::string folder = QFile::encodeName(dir.data()).toStdString();
        const std::string removed = "remove " + folder + "/" + ONE_CHILD_RECORDS_NAME.toStdString();
        const std::string canonical = QFile::encodeName(QFileInfo(dir.data()).canonicalFilePath()).toStdString();
        const std::string journal_gone = "remove " + QFile::encodeName(RestoreJournal::path_for(dir.data())).toStdString();

        const CheckedBackup checked = BackupCheck::read(backup);
        disk_calls.clear();
        watching = true;
        const Restore::Done done = Restore::run(checked.restorable(), backup, dir.data());
        watching = false;

        QVERIFY(done.journal_left.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.data() + QLatin1Char('/') + ONE_CHILD_RECORDS_NAME));
        std::string calls;
        for (const std::string& call : disk_calls)
            calls += call + "\n";
        const auto at = [&](const std::string& call) {
            return std::find(disk_calls.begin(), disk_calls.end(), call) - disk_calls.begin();
        };
        const auto removal = at(removed);
        const auto journal = at(journal_gone);
        QVERIFY2(removal < journal && journal < std::ptrdiff_t(disk_calls.size()), calls.c_str());
        bool synced_between = false;
        for (auto i = removal + 1; i < journal; ++i)
            synced_between = synced_between || disk_calls[std::size_t(i)] == "sync " + canonical;
        QVERIFY2(synced_between, calls.c_str());
    }
#endif
};

QTEST_GUILESS_MAIN(TestDurableSave)
#include "test_durable_save.moc"
