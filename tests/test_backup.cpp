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
#include "store/clock.h"
#include "store/data_dir.h"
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

// Restores the backup in `folder` as the menu does: every file but the damaged.
QString restore_from(const QString& folder, const QString& data)
{
    const CheckedBackup backup = BackupCheck::read(folder);
    return Restore::run(backup.restorable(), folder, data, backup.damaged_names());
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
        journal.backup = backup;
        journal.pre_restore = saved;
        for (const DataFile& file : current)
            journal.before.push_back(BackupManifest::entry_for(file));
        for (const DataFile& file : BackupCheck::read(backup).files)
            journal.after.push_back({BackupManifest::entry_for(file), true});
        journal.write(dir.data());
        write_data_file(XIAOMING_RECORDS_NAME, original.value(XIAOMING_RECORDS_NAME));
        mixed = folder_snapshot(dir.data());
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
        QTest::newRow("child id reaching outside")
            << "children.json"
            << QByteArray(R"([{"id": "../../evil", "name": "坏", "gender": "男"}])")
            << "孩子编号 “../../evil” 不能用作文件名";
        QTest::newRow("child id Windows cannot store")
            << "children.json" << QByteArray(R"([{"id": "CON", "name": "坏", "gender": "男"}])")
            << "孩子编号 “CON” 不能用作文件名";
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
        if (victim == QLatin1String("children.json"))
            expected[QStringLiteral("children.json")] = changed.value(QStringLiteral("children.json"));
        QCOMPARE(folder_snapshot(dir.data()), expected);
        QVERIFY(!QFileInfo::exists(RestoreJournal::path_for(dir.data())));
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

    void the_journal_names_both_backups_and_a_whole_restore_leaves_none()
    {
        const CutOffRestore cut;
        QCOMPARE(cut.journal_path(), cut.dir.root() + QStringLiteral("/data-恢复进行中.json"));
        const RestoreJournal read = RestoreJournal::read(cut.journal_path());
        QCOMPARE(read.backup, cut.backup);
        QCOMPARE(read.pre_restore, cut.saved);
        QCOMPARE(read.before.size(), std::size_t(3));
        QCOMPARE(read.after.size(), std::size_t(3));
        QCOMPARE(read.after[1].file.sha256, sha256(XIAOMING_RECORDS));
        QVERIFY(read.after[1].from_backup);
        // A whole restore leaves no journal behind.
        freeze_clock("2026-12-24 11:00:00");
        QVERIFY(RestoreJournal::remove(cut.dir.data()));
        restore_from(cut.backup, cut.dir.data());
        QVERIFY(!QFileInfo::exists(cut.journal_path()));
        QCOMPARE(folder_snapshot(cut.dir.data()), cut.original);
    }

    void a_restore_cut_off_is_finished_or_rolled_back_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("ends_as");
        const int finished = int(RestoreRecovery::Outcome::finished);
        const int rolled_back = int(RestoreRecovery::Outcome::rolled_back);
        const int failed = int(RestoreRecovery::Outcome::failed);
        QTest::newRow("half replaced, backup whole") << "mixed" << finished << "backup";
        QTest::newRow("nothing replaced yet") << "untouched" << finished << "backup";
        QTest::newRow("all replaced, journal left") << "complete" << finished << "backup";
        QTest::newRow("half replaced, backup gone") << "backup gone" << rolled_back << "pre-restore";
        QTest::newRow("half replaced, backup altered since") << "backup altered" << rolled_back << "pre-restore";
        QTest::newRow("half replaced, both backups gone") << "both gone" << failed << "mixed";
        QTest::newRow("journal garbled") << "garbled" << failed << "mixed";
        QTest::newRow("a damaged file kept as it was") << "kept" << finished << "backup, kept";
    }

    void a_restore_cut_off_is_finished_or_rolled_back()
    {
        QFETCH(QString, state);
        QFETCH(int, outcome);
        QFETCH(QString, ends_as);
        CutOffRestore cut;
        if (state == "untouched")
            write_data_file(XIAOMING_RECORDS_NAME, cut.changed.value(XIAOMING_RECORDS_NAME));
        if (state == "complete") {
            for (auto it = cut.original.begin(); it != cut.original.end(); ++it)
                write_data_file(it.key(), it.value());
            QVERIFY(QFile::remove(cut.dir.data() + QStringLiteral("/records_20250101000000.json")));
        }
        if (state == "backup gone" || state == "both gone")
            QVERIFY(QDir(cut.backup).removeRecursively());
        if (state == "both gone")
            QVERIFY(QFile::remove(cut.saved + QLatin1Char('/') + XIAOMING_RECORDS_NAME));
        if (state == "backup altered")
            write_file(cut.backup + QLatin1Char('/') + XIAOHONG_RECORDS_NAME, XIAOHONG_RECORDS + ' ');
        if (state == "garbled")
            write_file(cut.journal_path(), "{\"backup\": ");
        if (state == "kept") {
            RestoreJournal journal = cut.journal;
            journal.after[1] = {BackupManifest::entry_for({XIAOMING_RECORDS_NAME, cut.changed.value(XIAOMING_RECORDS_NAME)}),
                                false};
            journal.write(cut.dir.data());
        }
        const auto before_recovery = folder_snapshot(cut.dir.data());

        const RestoreRecovery::Result result = RestoreRecovery::finish(cut.dir.data());

        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.message.startsWith(QStringLiteral("上次恢复备份时，Kelvaro 在替换数据文件的中途被关闭了")),
                 qPrintable(result.message));
        auto expected = ends_as == "pre-restore" ? cut.changed : ends_as == "mixed" ? before_recovery : cut.original;
        if (ends_as == "backup, kept")
            expected[XIAOMING_RECORDS_NAME] = cut.changed.value(XIAOMING_RECORDS_NAME);
        QCOMPARE(folder_snapshot(cut.dir.data()), expected);
        QCOMPARE(read_data_file(QStringLiteral("kelvaro.lock")), LOCK_BYTES);
        // Only a folder proven whole lets the journal go.
        QCOMPARE(QFileInfo::exists(cut.journal_path()), outcome == int(RestoreRecovery::Outcome::failed));
        if (outcome == int(RestoreRecovery::Outcome::finished))
            QVERIFY2(result.message.contains(QStringLiteral("现在已经把恢复做完：数据与备份 “%1” 中的一致。")
                                                 .arg(QDir::toNativeSeparators(cut.backup))),
                     qPrintable(result.message));
        if (outcome == int(RestoreRecovery::Outcome::rolled_back))
            QVERIFY2(result.message.contains(QStringLiteral("把数据放回了恢复之前的样子，与 “%1” 中的一致。")
                                                 .arg(QDir::toNativeSeparators(cut.saved))),
                     qPrintable(result.message));
        // A second start finds nothing more to do, or tries again.
        QCOMPARE(int(RestoreRecovery::finish(cut.dir.data()).outcome),
                 outcome == int(RestoreRecovery::Outcome::failed) ? outcome : int(RestoreRecovery::Outcome::nothing_to_do));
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

    void summary_counts_each_childs_records()
    {
        RootedDataDir dir;
        write_export_fixture();
        const auto counts = DataSummary::of(DataFiles::read_all(dir.data()), dir.data());
        QCOMPARE(DataSummary::lines(counts), QStringLiteral("  小明：2 条记录\n  王,\"小红\"：1 条记录\n"));
        QCOMPARE(DataSummary::lines({}), QStringLiteral("  （没有孩子）\n"));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "test_backup.moc"
