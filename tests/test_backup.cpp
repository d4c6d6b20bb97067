// Backing up the data folder and restoring it: what reaches the disk, and
// that no outcome loses a file of the data there was.
#include "backup/backup_check.h"
#include "backup/backup_manifest.h"
#include "backup/backup_writer.h"
#include "backup/data_summary.h"
#include "backup/restore.h"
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
        QCOMPARE(BackupCheck::read(second).size(), std::size_t(3));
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
        const QString saved = Restore::run(BackupCheck::read(backup), dir.data());

        QCOMPARE(folder_snapshot(dir.data()), original);
        // The data there was is kept beside the data folder, and checks out.
        QCOMPARE(saved, dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前"));
        const auto pre_restore = folder_snapshot(saved);
        for (auto it = changed.begin(); it != changed.end(); ++it)
            QCOMPARE(pre_restore.value(it.key()), it.value());
        QCOMPARE(BackupCheck::read(saved).size(), std::size_t(changed.size()));
        QCOMPARE(dir.folders_beside_data(),
                 (QStringList{QStringLiteral("Kelvaro备份-20261224-093005"),
                              QStringLiteral("Kelvaro备份-20261224-100000-恢复前")}));
    }

    void a_damaged_backup_restores_nothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("file not JSON, manifest agreeing") << "corrupt" << "已损坏：第 1 行第 3 列不是有效的 JSON";
        QTest::newRow("record without id, manifest agreeing") << "no id" << "已损坏：第 1 项缺少文本字段 “id”";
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
        const QByteArray damaged = damage == "corrupt" ? QByteArray("[{oops") : QByteArray("[\n  {\n    \"date\": \"x\"\n  }\n]");
        const QByteArray listed = read_file(manifest);
        if (damage == "corrupt" || damage == "no id") {
            write_file(victim, damaged);
            QByteArray agreeing = listed;
            agreeing.replace(sha256(XIAOHONG_RECORDS), sha256(damaged));
            agreeing.replace("\"size\": " + QByteArray::number(XIAOHONG_RECORDS.size()),
                             "\"size\": " + QByteArray::number(damaged.size()));
            write_file(manifest, agreeing);
        } else if (damage == "changed") {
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

        const QString failure = failure_of([&]() { Restore::run(BackupCheck::read(backup), dir.data()); });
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
        const QString failure = failure_of([&]() { Restore::run(BackupCheck::read(backup), dir.data()); });
        disk.disarm();

        QVERIFY2(failure.startsWith(QStringLiteral("恢复没有完成：无法保存文件 “")
                                    + QDir::toNativeSeparators(disk.records_path())),
                 qPrintable(failure));
        const QString saved = dir.root() + QStringLiteral("/Kelvaro备份-20261224-100000-恢复前");
        QVERIFY2(failure.contains(QStringLiteral("现在的数据已经原样放回。")), qPrintable(failure));
        QVERIFY2(failure.contains(QDir::toNativeSeparators(saved)), qPrintable(failure));
        QCOMPARE(folder_snapshot(dir.data()), before);
        const auto pre_restore = BackupCheck::read(saved);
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
        const QString failure = failure_of([&]() { Restore::run(BackupCheck::read(backup), dir.data()); });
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
        const QString failure = failure_of([&]() { Restore::run(BackupCheck::read(backup), dir.data()); });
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
