// Backing up the data folder and restoring it: what reaches the disk, and
// that no outcome loses a file of the data there was.
#include "backup/backup_check.h"
#include "backup/backup_folders.h"
#include "backup/folder_identity.h"
#include "backup/backup_manifest.h"
#include "backup/backup_writer.h"
#include "backup/data_summary.h"
#include "backup/restore.h"
#include "backup/restore_journal.h"
#include "backup/restore_recovery.h"
#include "store/restore_journal_json.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/record_manager.h"
#include "store/store_error.h"
#include "support/clock_sources.h"
#include "support/data_files.h"
#include "support/export_fixture.h"
#include "support/faulty_disk.h"
#include "support/folder_snapshot.h"
#include "support/rooted_data_dir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_LINUX
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <string>

// A file this process cannot remove, and with `held_from_renaming` cannot
// rename either, as a virus scanner or a sync client holding it on Windows,
// or a read-only file bound over it, would have it: the calls fail with EBUSY
// for that path and reach the system for every other.
namespace {
std::string held_path;
bool held_from_renaming = false;

template <typename Function>
Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

bool held(const char* path, bool renaming)
{
    if (held_path.empty() || !path || held_path != path || (renaming && !held_from_renaming))
        return false;
    errno = EBUSY;
    return true;
}
} // namespace

extern "C" int unlink(const char* path) noexcept
{
    return held(path, false) ? -1 : real<int (*)(const char*)>("unlink")(path);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    return held(from, true) ? -1 : real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) noexcept
{
    return held(from, true) ? -1
                            : real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
                                  from_folder, from, to_folder, to, flags);
}
#endif

namespace {

// Spelled out: the fixture's ids live in another file, initialised in no
// particular order with these.
const QString XIAOMING_RECORDS_NAME = QStringLiteral("records_20240105093000.json");
const QString XIAOHONG_RECORDS_NAME = QStringLiteral("records_20240105093100.json");

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The description of the StoreError `action` throws; empty when it throws none.
template <typename Action>
QString failure_of(Action action)
{
    try {
        action();
    } catch (const StoreError& error) {
        return error.description();
    }
    return QString();
}

// Restores the backup in `folder` as the menu does: every file but the
// damaged; the pre-restore backup.
QString restore_from(const QString& folder, const QString& data)
{
    const CheckedBackup backup = BackupCheck::read(folder);
    const Restore::Done done = Restore::run(backup.restorable(), folder, data, backup.damaged_names());
    if (!done.journal_left.isEmpty())
        throw StoreError(QStringLiteral("(the journal stayed) ") + done.journal_left);
    return done.pre_restore;
}

// Puts `bytes` into the backup as `name` with the manifest agreeing, as if
// the file had been so when the backup was made.
void agree_in_backup(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString manifest = QDir(folder).filePath(BackupManifest::FILE_NAME);
    auto entries = BackupManifest::parse(read_file(manifest), manifest);
    bool listed = false;
    for (BackupManifest::Entry& entry : entries) {
        if (entry.name == name) {
            entry = BackupManifest::entry_for({name, bytes});
            listed = true;
        }
    }
    if (!listed)
        entries.push_back(BackupManifest::entry_for({name, bytes}));
    write_file(QDir(folder).filePath(name), bytes);
    write_file(manifest, BackupManifest::to_bytes(entries, QStringLiteral("2026-12-24 09:30:05")));
}

const QByteArray LOCK_BYTES = "held by the program\n";

// 小明's treatments and marks, beside his records.
const QString XIAOMING_CARE_NAME = QStringLiteral("care_20240105093000.json");
const QByteArray XIAOMING_CARE = R"({
  "treatments": [
    {
      "id": "20240201080000",
      "kind": "低浓度阿托品",
      "detail": "0.01%",
      "eyes": "双眼",
      "start": "2024-02-01",
      "end": "",
      "note": ""
    }
  ],
  "cycloplegic_refraction": {
    "20240902101600": "是"
  }
})";

// The data changed after the backup in every way a restore must undo: a
// record added, a child removed with its records file, a stray file left.
void change_the_data()
{
    write_data_file(QStringLiteral("children.json"), QByteArray(R"([
  {
    "id": "20240105093000",
    "name": "小明",
    "gender": "男"
  },
  {
    "id": "20250101000000",
    "name": "新来的",
    "gender": "女"
  }
])"));
    QVERIFY(QFile::remove(QDir(DATA_DIR).filePath(XIAOHONG_RECORDS_NAME)));
    write_data_file(QStringLiteral("records_20250101000000.json"), "[]");
    write_data_file(XIAOMING_RECORDS_NAME, "[\n  {\n    \"date\": \"2025-01-01\",\n    \"id\": \"1\"\n  }\n]");
}


// The data files of `folder` and its lock file, with their bytes: what a
// restore or a recovery may change. Nothing else there is opened (a FIFO by
// a journal's name would hang an open).
QMap<QString, QByteArray> data_in(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (DataFiles::is_data_file_name(name) || name == QLatin1String("kelvaro.lock"))
            files.insert(name, read_file(QDir(folder).filePath(name)));
    }
    return files;
}

// What is left in `folder` of journals: their names, the set-aside ones too.
QStringList journals_in(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*恢复进行中*"), QStringLiteral("*恢复进度记录*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

// A restore cut off after it replaced 小明's records: the journal beside the
// data folder, both backups whole, and the data a mix of the two.
struct CutOffRestore {
    CutOffRestore()
    {
        write_export_fixture();
        write_data_file(QStringLiteral("kelvaro.lock"), LOCK_BYTES);
        original = folder_snapshot(dir.data());
        backup = BackupWriter::write(dir.data(), target.path());
        change_the_data();
        changed = folder_snapshot(dir.data());
        const std::vector<DataFile> current = DataFiles::read_all(dir.data());
        saved = BackupWriter::write(current, dir.root(), Restore::PRE_RESTORE_SUFFIX);
        journal.folder = FolderIdentity::of(dir.data());
        journal.backup = backup;
        journal.pre_restore = saved;
        for (const DataFile& file : current)
            journal.before.push_back(BackupManifest::entry_for(file));
        for (const DataFile& file : BackupCheck::read(backup).files)
            journal.after.push_back({BackupManifest::entry_for(file), true});
        journal.write(dir.data());
        write_data_file(XIAOMING_RECORDS_NAME, original.value(XIAOMING_RECORDS_NAME));
        mixed = data_in(dir.data());
    }

    QString journal_path() const { return RestoreJournal::path_for(dir.data()); }

    RootedDataDir dir;
    QTemporaryDir target;
    QString backup;
    QString saved;
    RestoreJournal journal;
    QMap<QString, QByteArray> original; // what the backup holds
    QMap<QString, QByteArray> changed;  // what the pre-restore backup holds
    QMap<QString, QByteArray> mixed;
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::reset(); }

    void backup_copies_every_data_file_with_a_manifest()
    {
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(QStringLiteral("notes.txt"), "not ours");
        freeze_clock("2026-12-24 09:30:05");
        QTemporaryDir target;

        const QString folder = BackupWriter::write(dir.data(), target.path());

        QCOMPARE(folder, target.path() + QStringLiteral("/Kelvaro备份-20261224-093005"));
        const auto files = folder_snapshot(folder);
        QCOMPARE(files.keys(), (QStringList{QStringLiteral("children.json"), QStringLiteral("manifest.json"),
                                            XIAOMING_RECORDS_NAME, XIAOHONG_RECORDS_NAME}));
        QCOMPARE(files[QStringLiteral("children.json")], EXPORT_REGISTRY);
        QCOMPARE(files[XIAOMING_RECORDS_NAME], XIAOMING_RECORDS);
        QCOMPARE(files[XIAOHONG_RECORDS_NAME], XIAOHONG_RECORDS);
        const QByteArray expected_manifest = "{\n"
                                             "  \"program\": \"Kelvaro\",\n"
                                             "  \"created\": \"2026-12-24 09:30:05\",\n"
                                             "  \"files\": [\n"
                                             "    {\n"
                                             "      \"name\": \"children.json\",\n"
                                             "      \"size\": "
            + QByteArray::number(EXPORT_REGISTRY.size()) + ",\n      \"sha256\": \"" + sha256(EXPORT_REGISTRY)
            + "\"\n    },\n    {\n      \"name\": \"" + XIAOMING_RECORDS_NAME.toUtf8() + "\",\n      \"size\": "
            + QByteArray::number(XIAOMING_RECORDS.size()) + ",\n      \"sha256\": \"" + sha256(XIAOMING_RECORDS)
            + "\"\n    },\n    {\n      \"name\": \"" + XIAOHONG_RECORDS_NAME.toUtf8() + "\",\n      \"size\": "
            + QByteArray::number(XIAOHONG_RECORDS.size()) + ",\n      \"sha256\": \"" + sha256(XIAOHONG_RECORDS)
            + "\"\n    }\n  ]\n}\n";
        QCOMPARE(files[QStringLiteral("manifest.json")], expected_manifest);
        // Nothing else appeared beside the backup, and the data is untouched.
        QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Kelvaro备份-20261224-093005")});
        QCOMPARE(read_data_file(QStringLiteral("notes.txt")), QByteArray("not ours"));
    }

    void a_second_backup_in_the_same_second_gets_a_name_of_its_own()
    {
        RootedDataDir dir;
        write_export_fixture();
        freeze_clock("2026-12-24 09:30:05");
        QTemporaryDir target;
        BackupWriter::write(dir.data(), target.path());
        const QString second = BackupWriter::write(dir.data(), target.path());
        QCOMPARE(second, target.path() + QStringLiteral("/Kelvaro备份-20261224-093005-2"));
        QCOMPARE(BackupCheck::read(second).files.size(), std::size_t(3));
    }

    void round_trip_restores_the_folder_byte_for_byte()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto original = folder_snapshot(dir.data());
        freeze_clock("2026-12-24 09:30:05");
        const QString backup = BackupWriter::write(dir.data(), dir.root());
        change_the_data();
        const auto changed = folder_snapshot(dir.data());

        freeze_clock("2026-12-24 10:00:00");
        const QString saved = restore_from(backup, dir.data());

        QCOMPARE(folder_snapshot(dir.data()), original);
        // The data there was is kept beside the data folder, and checks out.
        QCOMPARE(saved, dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前"));
        const auto pre_restore = folder_snapshot(saved);
        for (auto it = changed.begin(); it != changed.end(); ++it)
            QCOMPARE(pre_restore.value(it.key()), it.value());
        QCOMPARE(BackupCheck::read(saved).files.size(), std::size_t(changed.size()));
        QCOMPARE(dir.folders_beside_data(),
                 (QStringList{QStringLiteral("Kelvaro备份-20261224-093005"),
                              QStringLiteral("Kelvaro备份-20261224-100000-恢复前")}));
    }

    void a_damaged_backup_restores_nothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("file changed after the backup") << "changed" << "与清单不符（大小或 SHA-256 校验值不同）";
        QTest::newRow("file missing") << "missing" << "文件不存在";
        QTest::newRow("manifest missing") << "no manifest" << "不是 Kelvaro 的备份：其中没有清单文件 manifest.json";
        QTest::newRow("manifest names a file outside") << "outside" << "不是数据文件的名称";
        QTest::newRow("manifest not JSON") << "bad manifest" << "已损坏：不是有效的 JSON 对象";
    }

    void a_damaged_backup_restores_nothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        change_the_data();
        const auto before = folder_snapshot(dir.data());

        const QString victim = QDir(backup).filePath(XIAOHONG_RECORDS_NAME);
        const QString manifest = QDir(backup).filePath(QStringLiteral("manifest.json"));
        const QByteArray listed = read_file(manifest);
        if (damage == "changed") {
            write_file(victim, XIAOHONG_RECORDS + ' ');
        } else if (damage == "missing") {
            QVERIFY(QFile::remove(victim));
        } else if (damage == "no manifest") {
            QVERIFY(QFile::remove(manifest));
        } else if (damage == "outside") {
            QByteArray outside = listed;
            outside.replace(XIAOHONG_RECORDS_NAME.toUtf8(), "../records_x.json");
            write_file(manifest, outside);
        } else {
            write_file(manifest, "{\"files\": [");
        }

        const QString failure = failure_of([&]() { restore_from(backup, dir.data()); });
        QVERIFY2(failure.contains(message), qPrintable(failure));
        if (damage != "no manifest" && damage != "bad manifest" && damage != "outside")
            QVERIFY2(failure.contains(QDir::toNativeSeparators(victim)), qPrintable(failure));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
    }

    void a_failure_half_way_puts_the_data_back()
    {
#ifdef Q_OS_UNIX
        RootedDataDir dir;
        QTemporaryDir target;
        write_export_fixture();
        const QString backup = BackupWriter::write(dir.data(), target.path());
        // Both children's records differ from the backup's; the second one
        // cannot be replaced, so the first has been when the restore fails.
        write_data_file(XIAOMING_RECORDS_NAME, "[]");
        write_data_file(XIAOHONG_RECORDS_NAME, "[]");
        write_data_file(QStringLiteral("records_20250101000000.json"), "[]");
        const auto before = folder_snapshot(dir.data());
        FaultyDisk disk(dir.root(), Fault::read_only_file, XIAOHONG_RECORDS_NAME);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        QVERIFY(disk.arm());

        freeze_clock("2026-12-24 10:00:00");
        const QString failure = failure_of([&]() { restore_from(backup, dir.data()); });
        disk.disarm();

        QVERIFY2(failure.startsWith(QStringLiteral("恢复没有完成：无法保存文件 “")
                                    + QDir::toNativeSeparators(disk.records_path())),
                 qPrintable(failure));
        const QString saved = dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前");
        QVERIFY2(failure.contains(QStringLiteral("现在的数据已经原样放回。")), qPrintable(failure));
        QVERIFY2(failure.contains(QDir::toNativeSeparators(saved)), qPrintable(failure));
        QCOMPARE(folder_snapshot(dir.data()), before);
        const auto pre_restore = BackupCheck::read(saved).files;
        QCOMPARE(pre_restore.size(), std::size_t(4));
        for (const DataFile& file : pre_restore)
            QCOMPARE(file.bytes, before.value(file.name));
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }

    void no_backup_of_the_data_means_no_restore()
    {
#ifdef Q_OS_UNIX
        RootedDataDir dir;
        QTemporaryDir target;
        write_export_fixture();
        const QString backup = BackupWriter::write(dir.data(), target.path());
        change_the_data();
        const auto before = folder_snapshot(dir.data());
        // No file can be written anywhere, the pre-restore backup first.
        QTemporaryDir spare;
        FaultyDisk disk(spare.path(), Fault::size_limit);
        QVERIFY(disk.arm());
        const QString failure = failure_of([&]() { restore_from(backup, dir.data()); });
        disk.disarm();
        QVERIFY2(failure.startsWith(QStringLiteral("没有恢复任何数据：恢复之前无法先备份现在的数据。\n")),
                 qPrintable(failure));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }

    void data_that_cannot_be_backed_up_is_not_replaced()
    {
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        // A records file that is a folder cannot be copied into the pre-restore backup.
        QVERIFY(QFile::remove(dir.data() + QLatin1Char('/') + XIAOHONG_RECORDS_NAME));
        QVERIFY(QDir(dir.data()).mkpath(XIAOHONG_RECORDS_NAME + QStringLiteral("/inside")));
        write_data_file(XIAOMING_RECORDS_NAME, "[]");
        const auto before = folder_snapshot(dir.data());
        const QString failure = failure_of([&]() { restore_from(backup, dir.data()); });
        QCOMPARE(failure, QStringLiteral("没有恢复任何数据：恢复之前无法先备份现在的数据。\n无法读取文件 “%1”：它不是普通文件")
                              .arg(QDir::toNativeSeparators(dir.data() + QLatin1Char('/') + XIAOHONG_RECORDS_NAME)));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
    }

    void a_backup_into_a_read_only_folder_leaves_nothing()
    {
#ifdef Q_OS_UNIX
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir target;
        FaultyDisk disk(target.path(), Fault::read_only);
        if (!disk.unavailable().isEmpty())
            QSKIP(qPrintable(disk.unavailable()));
        QVERIFY(disk.arm());
        const QString failure = failure_of([&]() { BackupWriter::write(dir.data(), disk.data_dir()); });
        disk.disarm();
        QCOMPARE(failure, QStringLiteral("无法在文件夹 “%1” 中创建备份：文件夹不可写入（可能是只读的，或没有权限）")
                              .arg(QDir::toNativeSeparators(disk.data_dir())));
        QVERIFY(QDir(disk.data_dir()).isEmpty());
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }

    void a_failed_backup_leaves_no_folder()
    {
#ifdef Q_OS_UNIX
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir target;
        FaultyDisk disk(target.path(), Fault::size_limit);
        QVERIFY(disk.arm());
        const QString failure = failure_of([&]() { BackupWriter::write(dir.data(), disk.data_dir()); });
        disk.disarm();
        QVERIFY2(failure.startsWith(QStringLiteral("无法保存文件 “")), qPrintable(failure));
        QVERIFY2(failure.contains(QStringLiteral("-未完成")), qPrintable(failure));
        QVERIFY(QDir(disk.data_dir()).isEmpty());
#else
        QSKIP("the fault helpers are POSIX only");
#endif
    }

    void a_damaged_file_of_the_backup_is_left_out_and_kept_as_it_is_now_data()
    {
        QTest::addColumn<QString>("victim");
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("reason");
        QTest::newRow("records not JSON") << XIAOMING_RECORDS_NAME << QByteArray("[{oops") << "第 1 行第 3 列不是有效的 JSON";
        QTest::newRow("record without id") << XIAOMING_RECORDS_NAME << QByteArray("[\n  {\n    \"date\": \"x\"\n  }\n]")
                                           << "第 1 项缺少文本字段 “id”";
    }

    void a_damaged_file_of_the_backup_is_left_out_and_kept_as_it_is_now()
    {
        QFETCH(QString, victim);
        QFETCH(QByteArray, damaged);
        QFETCH(QString, reason);
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(QStringLiteral("kelvaro.lock"), LOCK_BYTES);
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        agree_in_backup(backup, victim, damaged);
        change_the_data();
        const auto changed = folder_snapshot(dir.data());

        const CheckedBackup checked = BackupCheck::read(backup);
        QCOMPARE(checked.damaged_names(), QStringList{victim});
        QCOMPARE(checked.damaged.front().reason,
                 QStringLiteral("文件 “%1” 已损坏：").arg(QDir::toNativeSeparators(QDir(backup).filePath(victim))) + reason);
        QCOMPARE(checked.files.size(), std::size_t(3));
        QCOMPARE(checked.restorable().size(), std::size_t(2));
        restore_from(backup, dir.data());

        // Every other file is the backup's; the damaged one is what it was
        // before the restore, and the lock file was never touched.
        auto expected = original;
        expected[victim] = changed.value(victim);
        QCOMPARE(folder_snapshot(dir.data()), expected);
        QVERIFY(!QFileInfo::exists(RestoreJournal::path_for(dir.data())));
    }

    void a_backup_whose_registry_is_damaged_is_refused_data()
    {
        QTest::addColumn<QByteArray>("damaged");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("[{oops") << "第 1 行第 3 列不是有效的 JSON";
        QTest::newRow("a child without a name") << QByteArray(R"([{"id": "20240105093000", "gender": "男"}])")
                                                << "第 1 项缺少文本字段 “name”";
        QTest::newRow("child id reaching outside") << QByteArray(R"([{"id": "../../evil", "name": "坏", "gender": "男"}])")
                                                   << "孩子编号 “../../evil” 不能用作文件名";
        QTest::newRow("child id Windows cannot store") << QByteArray(R"([{"id": "CON", "name": "坏", "gender": "男"}])")
                                                       << "孩子编号 “CON” 不能用作文件名";
    }

    // Kept as it is now, the registry would still name 小红 while her records
    // file, which the backup lacks, went away.
    void a_backup_whose_registry_is_damaged_is_refused()
    {
        QFETCH(QByteArray, damaged);
        QFETCH(QString, reason);
        RootedDataDir dir;
        write_export_fixture();
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        agree_in_backup(backup, QStringLiteral("children.json"), damaged);
        QVERIFY(QFile::remove(QDir(backup).filePath(XIAOHONG_RECORDS_NAME)));
        const QString manifest = QDir(backup).filePath(BackupManifest::FILE_NAME);
        auto entries = BackupManifest::parse(read_file(manifest), manifest);
        entries.erase(entries.begin() + 2);
        write_file(manifest, BackupManifest::to_bytes(entries, QStringLiteral("2026-12-24 09:30:05")));
        const auto before = folder_snapshot(dir.data());

        const QString failure = failure_of([&]() { restore_from(backup, dir.data()); });
        QCOMPARE(failure, QStringLiteral("备份中的孩子名单 children.json 已损坏：文件 “%1” 已损坏：%2")
                              .arg(QDir::toNativeSeparators(QDir(backup).filePath(QStringLiteral("children.json"))), reason));
        QCOMPARE(folder_snapshot(dir.data()), before);
        QVERIFY(dir.folders_beside_data().isEmpty());
    }

    void files_of_a_backup_folder_its_manifest_does_not_list_are_named_and_not_restored()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        write_file(QDir(backup).filePath(QStringLiteral("records_20990101000000.json")), "[]");
        write_file(QDir(backup).filePath(QStringLiteral("records_..evil.json")), "[]");
        write_file(QDir(backup).filePath(QStringLiteral("notes.txt")), "not data");
        change_the_data();

        const CheckedBackup checked = BackupCheck::read(backup);
        QCOMPARE(checked.unlisted, (QStringList{QStringLiteral("records_..evil.json"),
                                                QStringLiteral("records_20990101000000.json")}));
        QVERIFY(checked.damaged.empty());
        restore_from(backup, dir.data());
        QCOMPARE(folder_snapshot(dir.data()), original);
    }

    void the_lock_file_is_neither_backed_up_nor_replaced()
    {
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(QStringLiteral("kelvaro.lock"), LOCK_BYTES);
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        QVERIFY(!QFileInfo::exists(QDir(backup).filePath(QStringLiteral("kelvaro.lock"))));
        // A lock file copied into a backup by hand is not restored either.
        write_file(QDir(backup).filePath(QStringLiteral("kelvaro.lock")), "someone else's");
        change_the_data();
        restore_from(backup, dir.data());
        QCOMPARE(read_data_file(QStringLiteral("kelvaro.lock")), LOCK_BYTES);
        const QString saved = dir.root() + QLatin1Char('/') + dir.folders_beside_data().constLast();
        QVERIFY(!QFileInfo::exists(QDir(saved).filePath(QStringLiteral("kelvaro.lock"))));
    }

    void a_damaged_data_file_is_backed_up_byte_for_byte()
    {
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(XIAOMING_RECORDS_NAME, "[{oops \xff");
        const auto data = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        auto copied = folder_snapshot(backup);
        copied.remove(QStringLiteral("manifest.json"));
        QCOMPARE(copied, data);
        QCOMPARE(BackupCheck::read(backup).damaged_names(), QStringList{XIAOMING_RECORDS_NAME});
    }

    void the_backups_in_a_folder_newest_first()
    {
        QTemporaryDir parent;
        const QDir dir(parent.path());
        const QStringList made = {QStringLiteral("Kelvaro备份-20261224-093005"),
                                  QStringLiteral("Kelvaro备份-20261224-093005-2"),
                                  QStringLiteral("Kelvaro备份-20261224-093005-10"),
                                  QStringLiteral("Kelvaro备份-20270101-000000-恢复前"),
                                  QStringLiteral("Kelvaro备份-20251231-235959"),
                                  QStringLiteral("Kelvaro备份-20281231-235959-未完成"),
                                  QStringLiteral("Kelvaro备份-20291231-235959"),
                                  QStringLiteral("别的文件夹")};
        for (const QString& name : made) {
            QVERIFY(dir.mkdir(name));
            if (name != QStringLiteral("Kelvaro备份-20291231-235959")) // no manifest: not a backup
                write_file(dir.filePath(name + QStringLiteral("/manifest.json")), "{}");
        }
        QStringList names;
        for (const QString& path : BackupFolders::in(parent.path()))
            names.append(QFileInfo(path).fileName());
        QCOMPARE(names, (QStringList{QStringLiteral("Kelvaro备份-20270101-000000-恢复前"),
                                     QStringLiteral("Kelvaro备份-20261224-093005-10"),
                                     QStringLiteral("Kelvaro备份-20261224-093005-2"),
                                     QStringLiteral("Kelvaro备份-20261224-093005"),
                                     QStringLiteral("Kelvaro备份-20251231-235959")}));
    }

    void folders_are_compared_as_the_system_knows_them()
    {
        RootedDataDir dir;
        write_export_fixture();
        QVERIFY(QDir(dir.data()).mkpath(QStringLiteral("inside/deeper")));
        QVERIFY(FolderIdentity::same(dir.data(), dir.root() + QStringLiteral("/./data/inside/..")));
        QVERIFY(FolderIdentity::within(dir.data() + QStringLiteral("/inside/deeper"), dir.data()));
        QVERIFY(FolderIdentity::within(dir.data() + QStringLiteral("/inside/not-yet"), dir.data()));
        QVERIFY(!FolderIdentity::within(dir.root(), dir.data()));
        QVERIFY(!FolderIdentity::same(dir.root(), dir.data()));
        // A folder called "data2" beside is not inside "data", though its path starts so.
        QVERIFY(QDir(dir.root()).mkdir(QStringLiteral("data2")));
        QVERIFY(!FolderIdentity::within(dir.root() + QStringLiteral("/data2"), dir.data()));
#ifdef Q_OS_UNIX
        QVERIFY(QFile::link(dir.data(), dir.root() + QStringLiteral("/link")));
        QVERIFY(QFile::link(dir.data() + QStringLiteral("/inside"), dir.root() + QStringLiteral("/link-inside")));
        QVERIFY(FolderIdentity::same(dir.root() + QStringLiteral("/link"), dir.data()));
        QVERIFY(FolderIdentity::within(dir.root() + QStringLiteral("/link/inside"), dir.data()));
        QVERIFY(FolderIdentity::within(dir.root() + QStringLiteral("/link-inside/deeper"), dir.data()));
        QVERIFY(FolderIdentity::within(dir.root() + QStringLiteral("/link-inside/new"), dir.data()));
#endif
    }

    void the_journal_lies_in_the_data_folder_and_a_whole_restore_leaves_none()
    {
        const CutOffRestore cut;
        QCOMPARE(cut.journal_path(), cut.dir.data() + QStringLiteral("/kelvaro-恢复进行中.json"));
        const RestoreJournal read = RestoreJournal::read(cut.journal_path());
        QVERIFY(read.folder.has_value());
        QCOMPARE(*read.folder, *FolderIdentity::of(cut.dir.data()));
        QCOMPARE(read.backup, cut.backup);
        QCOMPARE(read.pre_restore, cut.saved);
        QCOMPARE(read.before.size(), std::size_t(3));
        QCOMPARE(read.after.size(), std::size_t(3));
        QCOMPARE(read.after[1].file.sha256, sha256(XIAOMING_RECORDS));
        QVERIFY(read.after[1].from_backup);
        // Neither a backup nor a restore takes the journal for data.
        QTemporaryDir elsewhere;
        const QString copy = BackupWriter::write(cut.dir.data(), elsewhere.path());
        QVERIFY(!folder_snapshot(copy).contains(RestoreJournal::FILE_NAME));
        QCOMPARE(DataFiles::names(cut.dir.data()).size(), 3);
        // A whole restore leaves no journal behind.
        freeze_clock("2026-12-24 11:00:00");
        QVERIFY(QFile::remove(cut.journal_path()));
        restore_from(cut.backup, cut.dir.data());
        QCOMPARE(journals_in(cut.dir.data()), QStringList());
        QCOMPARE(folder_snapshot(cut.dir.data()), cut.original);
    }

    void a_restore_cut_off_is_finished_or_rolled_back_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("ends_as");
        QTest::addColumn<QString>("told");
        const int finished = int(RestoreRecovery::Outcome::finished);
        const int rolled_back = int(RestoreRecovery::Outcome::rolled_back);
        const int not_proven = int(RestoreRecovery::Outcome::not_proven);
        const int nothing = int(RestoreRecovery::Outcome::nothing_to_do);
        const QString done = QStringLiteral("现在已经把恢复做完：数据与备份 “");
        const QString back = QStringLiteral("把数据放回了恢复之前的样子");
        const QString untouched = QStringLiteral("所以 Kelvaro 没有按它改动任何数据");
        QTest::newRow("half replaced, backup whole") << "mixed" << finished << "backup" << done;
        QTest::newRow("nothing replaced yet") << "untouched" << finished << "backup" << done;
        QTest::newRow("all replaced, journal left") << "complete" << finished << "backup" << done;
        QTest::newRow("half replaced, backup gone") << "backup gone" << rolled_back << "pre-restore" << back;
        QTest::newRow("half replaced, backup altered since") << "backup altered" << rolled_back << "pre-restore" << back;
        QTest::newRow("a damaged file kept as it was") << "kept" << finished << "backup, kept" << done;
        QTest::newRow("half replaced, pre-restore copy gone")
            << "pre-restore gone" << not_proven << "mixed" << QStringLiteral("它记下的恢复前的备份已经不在了");
        QTest::newRow("half replaced, pre-restore copy altered")
            << "pre-restore altered" << not_proven << "mixed" << QStringLiteral("它记下的恢复前的备份已经不在了");
        QTest::newRow("half replaced, both backups gone") << "both gone" << not_proven << "mixed" << untouched;
        QTest::newRow("a record saved after the restore")
            << "record saved" << not_proven << "mixed"
            << QStringLiteral("数据文件 %1 既不是恢复之前的样子，也不是恢复之后的样子").arg(XIAOMING_RECORDS_NAME);
        QTest::newRow("a child added after the restore")
            << "child added" << not_proven << "mixed"
            << QStringLiteral("数据文件 children.json、records_20990101000000.json 既不是");
        QTest::newRow("journal garbled") << "garbled" << not_proven << "mixed" << QStringLiteral("已损坏");
        QTest::newRow("journal listing no files") << "no files" << not_proven << "mixed" << QStringLiteral("它没有列出任何数据文件");
        QTest::newRow("journal naming another folder")
            << "another folder" << not_proven << "mixed" << QStringLiteral("它记下的是另一个数据文件夹");
        QTest::newRow("journal naming no folder") << "no folder" << not_proven << "mixed"
                                                  << QStringLiteral("它没有记下是哪个数据文件夹的");
        QTest::newRow("a folder by the journal's name") << "folder" << not_proven << "mixed" << QStringLiteral("它不是普通文件");
#ifdef Q_OS_UNIX
        QTest::newRow("a link to a journal elsewhere") << "link" << not_proven << "mixed" << QStringLiteral("它不是普通文件");
        QTest::newRow("a FIFO by the journal's name") << "fifo" << not_proven << "mixed" << QStringLiteral("它不是普通文件");
        QTest::newRow("another account's journal") << "other owner" << not_proven << "mixed"
                                                   << QStringLiteral("它不属于当前的用户账户");
#endif
        QTest::newRow("an older version's journal beside the folder") << "older" << finished << "backup" << done;
        QTest::newRow("an older version's journal listing no files")
            << "older, no files" << not_proven << "mixed" << QStringLiteral("它没有列出任何数据文件");
        QTest::newRow("a journal marked done") << "marked done" << nothing << "mixed" << QString();
    }

    void a_restore_cut_off_is_finished_or_rolled_back()
    {
        QFETCH(QString, state);
        QFETCH(int, outcome);
        QFETCH(QString, ends_as);
        QFETCH(QString, told);
        const int not_proven = int(RestoreRecovery::Outcome::not_proven);
        const int nothing = int(RestoreRecovery::Outcome::nothing_to_do);
        CutOffRestore cut;
        const QString data = cut.dir.data();
        QString journal = cut.journal_path();
        const auto rewrite = [&](const RestoreJournal& changed) {
            QVERIFY(QFile::remove(cut.journal_path()));
            write_file(journal, RestoreJournalJson::to_bytes(changed));
        };
        // The file a restore keeps is never replaced.
        if (state == "untouched" || state == "kept")
            write_data_file(XIAOMING_RECORDS_NAME, cut.changed.value(XIAOMING_RECORDS_NAME));
        if (state == "complete" || state == "record saved" || state == "child added" || state == "marked done") {
            for (auto it = cut.original.begin(); it != cut.original.end(); ++it)
                write_data_file(it.key(), it.value());
            QVERIFY(QFile::remove(data + QStringLiteral("/records_20250101000000.json")));
        }
        if (state == "record saved" || state == "marked done")
            write_data_file(XIAOMING_RECORDS_NAME, "[\n  {\n    \"date\": \"2027-01-02\",\n    \"id\": \"20270102080000\"\n  }\n]");
        if (state == "child added") {
            write_data_file(QStringLiteral("children.json"), cut.original.value(QStringLiteral("children.json")) + "\n");
            write_data_file(QStringLiteral("records_20990101000000.json"), "[]");
        }
        if (state == "backup gone" || state == "both gone")
            QVERIFY(QDir(cut.backup).removeRecursively());
        if (state == "both gone" || state == "pre-restore gone")
            QVERIFY(QFile::remove(cut.saved + QLatin1Char('/') + XIAOMING_RECORDS_NAME));
        if (state == "pre-restore gone")
            QVERIFY(QDir(cut.saved).removeRecursively());
        if (state == "pre-restore altered")
            write_file(cut.saved + QLatin1Char('/') + XIAOMING_RECORDS_NAME, "[]");
        if (state == "backup altered")
            write_file(cut.backup + QLatin1Char('/') + XIAOHONG_RECORDS_NAME, XIAOHONG_RECORDS + ' ');
        if (state == "garbled")
            write_file(journal, "{\"backup\": ");
        if (state == "kept") {
            RestoreJournal changed = cut.journal;
            changed.after[1] = {BackupManifest::entry_for({XIAOMING_RECORDS_NAME, cut.changed.value(XIAOMING_RECORDS_NAME)}),
                                false};
            rewrite(changed);
        }
        if (state == "no files" || state == "older, no files") {
            RestoreJournal changed = cut.journal;
            changed.before.clear();
            changed.after.clear();
            rewrite(changed);
        }
        if (state == "another folder") {
            RestoreJournal changed = cut.journal;
            changed.folder = FolderIdentity::of(cut.dir.root());
            rewrite(changed);
        }
        if (state == "no folder") {
            RestoreJournal changed = cut.journal;
            changed.folder.reset();
            rewrite(changed);
        }
        if (state == "older" || state == "older, no files") {
            // As the older version wrote it: beside the folder, naming none.
            RestoreJournal changed = RestoreJournal::read(journal);
            changed.folder.reset();
            QVERIFY(QFile::remove(journal));
            journal = RestoreJournal::old_path_for(data);
            write_file(journal, RestoreJournalJson::to_bytes(changed));
        }
        if (state == "folder") {
            QVERIFY(QFile::remove(journal));
            QVERIFY(QDir(data).mkdir(RestoreJournal::FILE_NAME));
        }
#ifdef Q_OS_UNIX
        if (state == "link") {
            QVERIFY(QFile::rename(journal, cut.dir.root() + QStringLiteral("/elsewhere.json")));
            QVERIFY(QFile::link(cut.dir.root() + QStringLiteral("/elsewhere.json"), journal));
        }
        if (state == "fifo") {
            QVERIFY(QFile::remove(journal));
            QVERIFY(::mkfifo(QFile::encodeName(journal).constData(), 0600) == 0);
        }
        if (state == "other owner") {
            if (::geteuid() != 0)
                QSKIP("another account's file needs root to be made");
            QVERIFY(::chown(QFile::encodeName(journal).constData(), 65534, 65534) == 0);
        }
#endif
        if (state == "marked done")
            write_file(data + QStringLiteral("/kelvaro-恢复进度记录已完成.txt"),
                       "Kelvaro: the restore journal with this SHA-256 is done\n" + sha256(read_file(journal)) + "\n");
        const auto before_recovery = data_in(data);
        freeze_clock("2027-01-04 08:00:00");

        const RestoreRecovery::Result result = RestoreRecovery::finish(data);

        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.message.contains(told), qPrintable(result.message));
        auto expected = ends_as == "pre-restore" ? cut.changed : ends_as == "mixed" ? before_recovery : cut.original;
        if (ends_as == "backup, kept")
            expected[XIAOMING_RECORDS_NAME] = cut.changed.value(XIAOMING_RECORDS_NAME);
        QCOMPARE(data_in(data), expected);
        QCOMPARE(read_data_file(QStringLiteral("kelvaro.lock")), LOCK_BYTES);
        // A box never names a copy that is not there.
        if (!QFileInfo(cut.saved).isDir())
            QVERIFY2(!result.message.contains(QDir::toNativeSeparators(cut.saved)), qPrintable(result.message));
        if (!QFileInfo(cut.backup).isDir())
            QVERIFY2(!result.message.contains(QDir::toNativeSeparators(cut.backup)), qPrintable(result.message));
        // The journal goes once its restore is done; one not acted on is set
        // aside under a name no start reads, and the parent is told where.
        const QString folder_of_journal = QFileInfo(journal).absolutePath();
        const QString set_aside = QFileInfo(journal).completeBaseName() + QStringLiteral("-已停用-20270104-080000.json");
        QVERIFY(!RestoreJournal::present(journal));
        if (outcome == not_proven) {
            QVERIFY2(result.message.contains(QStringLiteral("发现了恢复备份时留下的进度记录 “%1”")
                                                 .arg(QDir::toNativeSeparators(journal))),
                     qPrintable(result.message));
            QVERIFY2(result.message.contains(QStringLiteral("它已改名为 “%1”")
                                                 .arg(QDir::toNativeSeparators(folder_of_journal + QLatin1Char('/') + set_aside))),
                     qPrintable(result.message));
            QVERIFY(RestoreJournal::present(folder_of_journal + QLatin1Char('/') + set_aside));
        } else {
            QCOMPARE(journals_in(data), QStringList());
            QCOMPARE(journals_in(cut.dir.root()), QStringList());
        }
        // A second start finds nothing more to do.
        QCOMPARE(int(RestoreRecovery::finish(data).outcome), nothing);
        QCOMPARE(data_in(data), expected);
    }

    void a_restore_cut_off_is_finished_through_any_path_to_the_folder()
    {
#ifdef Q_OS_UNIX
        // A second installation whose KelvaroData links the same folder.
        CutOffRestore cut;
        const QString other = cut.dir.root() + QStringLiteral("/other-install");
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::link(cut.dir.data(), other + QStringLiteral("/KelvaroData")));
        const RestoreRecovery::Result result = RestoreRecovery::finish(other + QStringLiteral("/KelvaroData"));
        QCOMPARE(int(result.outcome), int(RestoreRecovery::Outcome::finished));
        QCOMPARE(data_in(cut.dir.data()), cut.original);
        QCOMPARE(journals_in(cut.dir.data()), QStringList());
        QCOMPARE(int(RestoreRecovery::finish(cut.dir.data()).outcome), int(RestoreRecovery::Outcome::nothing_to_do));
#else
        QSKIP("links to folders are made here with POSIX calls");
#endif
    }

    void a_journal_that_cannot_be_removed_never_replays_over_later_work_data()
    {
        QTest::addColumn<bool>("renaming_too");
        QTest::addColumn<bool>("held_at_the_next_start");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("renamed once it cannot be removed")
            << false << false << QStringList{QStringLiteral("kelvaro-恢复进行中-已完成-20261224-100000.json")};
        QTest::newRow("marked done, removed at the next start") << true << false << QStringList();
        QTest::newRow("marked done, held at the next start too")
            << true << true
            << QStringList{QStringLiteral("kelvaro-恢复进度记录已完成.txt"), QStringLiteral("kelvaro-恢复进行中.json")};
    }

    void a_journal_that_cannot_be_removed_never_replays_over_later_work()
    {
#ifdef Q_OS_LINUX
        QFETCH(bool, renaming_too);
        QFETCH(bool, held_at_the_next_start);
        QFETCH(QStringList, left);
        RootedDataDir dir;
        write_export_fixture();
        const auto original = data_in(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        change_the_data();
        const QString journal = RestoreJournal::path_for(dir.data());
        held_path = QFile::encodeName(journal).toStdString();
        held_from_renaming = renaming_too;
        const auto release = qScopeGuard([] { held_path.clear(); });

        freeze_clock("2026-12-24 10:00:00");
        const CheckedBackup checked = BackupCheck::read(backup);
        const Restore::Done done = Restore::run(checked.restorable(), backup, dir.data());

        QCOMPARE(data_in(dir.data()), original);
        QVERIFY2(done.journal_left.startsWith(QStringLiteral("恢复进度记录 “%1” 无法删除（")
                                                  .arg(QDir::toNativeSeparators(journal))),
                 qPrintable(done.journal_left));
        const QString mark = dir.data() + QStringLiteral("/kelvaro-恢复进度记录已完成.txt");
        QCOMPARE(QFileInfo::exists(mark), renaming_too);
        if (renaming_too)
            QVERIFY2(done.journal_left.contains(QDir::toNativeSeparators(mark)), qPrintable(done.journal_left));
        else
            QVERIFY2(done.journal_left.contains(QDir::toNativeSeparators(dir.data() + QLatin1Char('/') + left.first())),
                     qPrintable(done.journal_left));

        // The parent goes on: a record saved, then a start.
        Record record;
        record.set("notes", QStringLiteral("恢复之后录入的"));
        RecordManager::add_record(XIAOMING_ID, record);
        const auto saved = data_in(dir.data());
        QVERIFY(saved.value(XIAOMING_RECORDS_NAME).contains("恢复之后录入的"));
        if (!held_at_the_next_start)
            held_path.clear();
        const RestoreRecovery::Result result = RestoreRecovery::finish(dir.data());

        QCOMPARE(int(result.outcome), int(RestoreRecovery::Outcome::nothing_to_do));
        QCOMPARE(result.message, QString());
        QCOMPARE(data_in(dir.data()), saved);
        QCOMPARE(journals_in(dir.data()), left);
        QCOMPARE(QFileInfo::exists(mark), held_at_the_next_start);
#else
        QSKIP("the file is held by calls this test puts in place on Linux");
#endif
    }

    void a_bind_mount_of_the_data_folder_is_the_data_folder()
    {
#ifdef Q_OS_LINUX
        RootedDataDir dir;
        write_export_fixture();
        QVERIFY(QDir(dir.data()).mkdir(QStringLiteral("inside")));
        const QString mounted = dir.root() + QStringLiteral("/mounted");
        QVERIFY(QDir(dir.root()).mkdir(QStringLiteral("mounted")));
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("--bind"), dir.data(), mounted});
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP("mount --bind is not permitted here (it needs root)");
        const auto unmount = qScopeGuard([&mounted]() {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mounted});
        });
        // No link anywhere: the paths differ, the folder is the same.
        QCOMPARE(QFileInfo(mounted).canonicalFilePath(), mounted);
        QVERIFY(FolderIdentity::same(mounted, dir.data()));
        QVERIFY(FolderIdentity::within(mounted + QStringLiteral("/inside"), dir.data()));
        QVERIFY(FolderIdentity::within(mounted + QStringLiteral("/inside/new"), dir.data()));
#else
        QSKIP("bind mounts are Linux only");
#endif
    }

    // A care file goes into the backup and comes back from it byte for byte,
    // checked against the manifest as every data file is; one the data
    // gained since is taken away with the rest of what changed.
    void a_backup_carries_the_care_files_byte_for_byte()
    {
        RootedDataDir dir;
        write_export_fixture();
        write_data_file(XIAOMING_CARE_NAME, XIAOMING_CARE);
        const auto original = folder_snapshot(dir.data());
        freeze_clock("2026-12-24 09:30:05");
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        const auto copied = folder_snapshot(backup);
        QCOMPARE(copied.value(XIAOMING_CARE_NAME), XIAOMING_CARE);
        QStringList listed;
        for (const DataFile& file : BackupCheck::read(backup).files)
            listed << file.name;
        QCOMPARE(listed, (QStringList{QStringLiteral("children.json"), XIAOMING_CARE_NAME, XIAOMING_RECORDS_NAME,
                                      XIAOHONG_RECORDS_NAME}));

        change_the_data();
        write_data_file(XIAOMING_CARE_NAME, "{\n  \"treatments\": [],\n  \"cycloplegic_refraction\": {}\n}");
        write_data_file(QStringLiteral("care_20250101000000.json"), "{}");
        const auto changed = folder_snapshot(dir.data());
        freeze_clock("2026-12-24 10:00:00");
        const QString saved = restore_from(backup, dir.data());
        QCOMPARE(folder_snapshot(dir.data()), original);
        const auto pre_restore = folder_snapshot(saved);
        QCOMPARE(pre_restore.value(XIAOMING_CARE_NAME), changed.value(XIAOMING_CARE_NAME));
        QCOMPARE(pre_restore.value(QStringLiteral("care_20250101000000.json")), QByteArray("{}"));
    }

    // A backup of data without care files, as every backup made before the
    // program kept them, lists the registry and the records files alone. It
    // restores them as it always did: the data becomes the backup, and a care
    // file there was goes with the rest into the pre-restore backup.
    void a_backup_without_care_files_restores_as_before()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        QVERIFY(!read_file(QDir(backup).filePath(BackupManifest::FILE_NAME)).contains("care_"));
        write_data_file(XIAOMING_CARE_NAME, XIAOMING_CARE);
        change_the_data();

        const QString saved = restore_from(backup, dir.data());
        QCOMPARE(folder_snapshot(dir.data()), original);
        QCOMPARE(folder_snapshot(saved).value(XIAOMING_CARE_NAME), XIAOMING_CARE);
        QVERIFY(BackupCheck::read(saved).damaged.empty());
    }

    // One that does not read is named and left out, the current one kept;
    // one the manifest does not list is named and not restored.
    void a_damaged_or_unlisted_care_file_of_a_backup_is_named_and_not_restored()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto original = folder_snapshot(dir.data());
        QTemporaryDir target;
        const QString backup = BackupWriter::write(dir.data(), target.path());
        agree_in_backup(backup, XIAOMING_CARE_NAME, "[]");
        write_file(QDir(backup).filePath(QStringLiteral("care_20240105093100.json")), "{}");
        write_data_file(XIAOMING_CARE_NAME, XIAOMING_CARE);

        const CheckedBackup checked = BackupCheck::read(backup);
        QCOMPARE(checked.damaged_names(), QStringList{XIAOMING_CARE_NAME});
        QCOMPARE(checked.damaged.front().reason,
                 QStringLiteral("文件 “%1” 已损坏：内容应为一个对象（JSON 对象）")
                     .arg(QDir::toNativeSeparators(QDir(backup).filePath(XIAOMING_CARE_NAME))));
        QCOMPARE(checked.unlisted, QStringList{QStringLiteral("care_20240105093100.json")});
        restore_from(backup, dir.data());
        auto expected = original;
        expected[XIAOMING_CARE_NAME] = XIAOMING_CARE;
        QCOMPARE(folder_snapshot(dir.data()), expected);
    }

    void summary_counts_each_childs_records()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto counts = DataSummary::of(DataFiles::read_all(dir.data()), dir.data());
        QCOMPARE(DataSummary::lines(counts), QStringLiteral("  小明：2 条记录\n  王,\"小红\"：1 条记录\n"));
        QCOMPARE(DataSummary::lines({}), QStringLiteral("  （没有孩子）\n"));
        // With their treatments, where the care file says.
        write_data_file(XIAOMING_CARE_NAME, XIAOMING_CARE);
        write_data_file(QStringLiteral("care_20240105093100.json"), "[]");
        QCOMPARE(DataSummary::lines(DataSummary::of(DataFiles::read_all(dir.data()), dir.data())),
                 QStringLiteral("  小明：2 条记录，1 项治疗\n  王,\"小红\"：1 条记录，治疗记录文件已损坏\n"));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
