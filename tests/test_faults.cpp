// The store on a disk that misbehaves: every failure comes back as a
// StoreError naming the file, and nothing already stored is lost or mixed.
#include "store/child_manager.h"
#include "store/clock.h"
#include "store/data_dir.h"
#include "store/json_file.h"
#include "store/record_manager.h"
#include "store/record_schema.h"
#include "store/store_error.h"
#include "support/data_files.h"
#include "support/faulty_disk.h"
#include "support/one_child_files.h"
#include "support/store_failure.h"
#include "support/temp_data_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <random>

namespace {

Record fields()
{
    Record record;
    for (const QString& key : RecordSchema::stored_keys())
        record.set_utf8(key.toStdString(), "5.0");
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
         [] { ChildManager::update_child(ONE_CHILD_ID, QStringLiteral("小明明"), QStringLiteral("男"), QStringLiteral("2018-05-01")); }},
        {"delete child", QStringLiteral("children.json"), [] { ChildManager::delete_child(ONE_CHILD_ID); }},
        {"save children", QStringLiteral("children.json"), [] { ChildManager::save_children({}); }},
        {"add record", ONE_CHILD_RECORDS_NAME, [] { RecordManager::add_record(ONE_CHILD_ID, fields()); }},
        {"edit record", ONE_CHILD_RECORDS_NAME, [] { RecordManager::update_record(ONE_CHILD_ID, ONE_RECORD_ID, fields()); }},
        {"delete record", ONE_CHILD_RECORDS_NAME, [] { RecordManager::delete_record(ONE_CHILD_ID, ONE_RECORD_ID); }},
        {"save records", ONE_CHILD_RECORDS_NAME, [] { RecordManager::save_records(ONE_CHILD_ID, {}); }},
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

// `count` children in the data-file layout, written out by hand.
// Only the POSIX fault cases use it.
[[maybe_unused]] QByteArray many_children_text(int count)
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

// Only the POSIX fault cases use it.
[[maybe_unused]] std::vector<Child> many_children(int count)
{
    std::vector<Child> children;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(100000 + i);
        Child child;
        child.set_utf8("id", "2025" + number);
        child.set_utf8("name", "孩子" + number);
        child.set_utf8("gender", "女");
        child.set_utf8("birthday", "2019-02-03");
        child.set_utf8("note", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十");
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
        write_data_file(QStringLiteral("children.json"), ONE_CHILD_REGISTRY);
        write_data_file(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);

        QVERIFY(disk.arm());
        const QString failure = failure_of(op.run);
        disk.disarm();

        QVERIFY2(failure.startsWith(QStringLiteral("无法保存文件 “")) && failure.contains(op.file) && failure.contains(reason),
                 qPrintable(failure));
        QCOMPARE(read_data_file(QStringLiteral("children.json")), ONE_CHILD_REGISTRY);
        QCOMPARE(read_data_file(ONE_CHILD_RECORDS_NAME), ONE_CHILD_RECORDS);
        QCOMPARE(data_dir_entries(), (QStringList{QStringLiteral("children.json"), ONE_CHILD_RECORDS_NAME}));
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
        dir.write("children.json", ONE_CHILD_REGISTRY);
        QVERIFY(QDir(dir.path()).mkpath(ONE_CHILD_RECORDS_NAME + QStringLiteral("/inside")));

        QVERIFY_EXCEPTION_THROWN(RecordManager::get_records(ONE_CHILD_ID), StoreError);
        const QString failure = failure_of(operation_named(operation).run);
        QVERIFY2(failure.contains(ONE_CHILD_RECORDS_NAME), qPrintable(failure));
        QCOMPARE(dir.read("children.json"), ONE_CHILD_REGISTRY);
        QVERIFY(QFileInfo(dir.file(ONE_CHILD_RECORDS_NAME + QStringLiteral("/inside"))).isDir());
        QCOMPARE(data_dir_entries(), (QStringList{QStringLiteral("children.json"), ONE_CHILD_RECORDS_NAME}));
    }

    void deleting_a_child_whose_records_file_is_a_directory_reports_it()
    {
        TempDataDir dir;
        dir.write("children.json", ONE_CHILD_REGISTRY);
        QVERIFY(QDir(dir.path()).mkpath(ONE_CHILD_RECORDS_NAME + QStringLiteral("/inside")));
        const QString failure = failure_of([] { ChildManager::delete_child(ONE_CHILD_ID); });
        QVERIFY2(failure.startsWith(QStringLiteral("无法删除文件 “")) && failure.contains(ONE_CHILD_RECORDS_NAME), qPrintable(failure));
        QVERIFY(QFileInfo(dir.file(ONE_CHILD_RECORDS_NAME + QStringLiteral("/inside"))).isDir());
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
        dir.write(ONE_CHILD_RECORDS_NAME, ONE_CHILD_RECORDS);

        QVERIFY_EXCEPTION_THROWN(ChildManager::get_children(), StoreError);
        const QString failure = failure_of(operation_named(operation).run);
        QVERIFY2(failure.contains(QStringLiteral("children.json")), qPrintable(failure));
        QCOMPARE(dir.read(ONE_CHILD_RECORDS_NAME), ONE_CHILD_RECORDS);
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
            QVERIFY(FaultyDisk::kill_while_saving(save, random() % 3000));
            const QByteArray left = dir.read("children.json");
            QVERIFY2(left == old_text || left == new_text,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(round).arg(left.size())));
            for (const QString& name : data_dir_entries()) {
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
