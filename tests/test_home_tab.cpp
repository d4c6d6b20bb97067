// The main window's frame and the home tab's summary of the latest examination.
#include "app/main_window.h"
#include "support/modal_answerer.h"
#include "support/shown_texts.h"
#include "support/temp_data_dir.h"
#include "support/widget_lookup.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

const QByteArray TWO_CHILDREN = R"([{"id":"a","name":"安安","gender":"男"},{"id":"b","name":"贝贝","gender":"女"}])";
const QString GREY = QStringLiteral("color: #999; padding: 20px;");
const QString DARK = QStringLiteral("padding: 15px; color: #333;");

} // namespace

class TestHomeTab : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { ModalAnswerer::close_all_modals(); }

    void the_window_frame()
    {
        TempDataDir dir;
        MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("👁️ 视力检查记录表"));
        QCOMPARE(window.windowTitle().left(3), QString::fromUcs4(U"\U0001F441\uFE0F"));
        QCOMPARE(window.minimumSize(), QSize(1000, 700));
        QCOMPARE(window.centralWidget(), window.tabs);
        const QStringList captions = {QStringLiteral("首页"), QStringLiteral("孩子管理"), QStringLiteral("录入数据"),
                                      QStringLiteral("历史记录"), QStringLiteral("数据分析")};
        QCOMPARE(window.tabs->count(), 5);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(window.tabs->tabText(i), captions[i]);
        QCOMPARE(window.tabs->widget(0), window.index_tab);
        QCOMPARE(window.tabs->widget(4), window.analysis_tab);
        QCOMPARE(window.tabs->currentIndex(), 0);
        QVERIFY(window.styleSheet().startsWith(QStringLiteral("QMainWindow { background-color: #f5f5f5; }\n")));
        QVERIFY(window.styleSheet().endsWith(QStringLiteral("margin-bottom: 15px; }\n")));
    }

    void shortcut_buttons_switch_tabs_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tab");
        QTest::newRow("entry") << QStringLiteral("📝 录入数据") << 2;
        QTest::newRow("history") << QStringLiteral("📋 历史记录") << 3;
        QTest::newRow("analysis") << QStringLiteral("📊 分析报告") << 4;
    }
    void shortcut_buttons_switch_tabs()
    {
        QFETCH(QString, caption);
        QFETCH(int, tab);
        TempDataDir dir;
        MainWindow window;
        window.show();
        QPushButton* button = button_with_text(window.index_tab, caption);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(window.tabs->currentIndex(), tab);
    }

    void the_summary_shows_the_latest_examination_data()
    {
        QTest::addColumn<QByteArray>("registry");
        QTest::addColumn<QByteArray>("records_a");
        QTest::addColumn<QByteArray>("records_b");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sheet");

        QTest::newRow("no children") << QByteArray() << QByteArray() << QByteArray()
                                     << QStringLiteral("暂无检查记录") << GREY;
        QTest::newRow("children without records") << TWO_CHILDREN << QByteArray("[]") << QByteArray()
                                                  << QStringLiteral("暂无检查记录") << GREY;
        QTest::newRow("latest date over all children")
            << TWO_CHILDREN
            << QByteArray(R"([{"date":"2026-03-01","naked_right":"4.8","naked_left":"4.9","sphere_right":"-0.50","sphere_left":"-0.25","id":"1"}])")
            << QByteArray(R"([{"date":"2026-01-01","id":"2"},{"date":"2026-04-01","naked_right":"5.0","naked_left":"4.7","sphere_right":"+0.25","sphere_left":"0","id":"3"}])")
            << latest_summary("2026-04-01", "贝贝", "右5.0 / 左4.7", "右+0.25 / 左0") << DARK;
        QTest::newRow("same date: the child first in the registry")
            << TWO_CHILDREN << QByteArray(R"([{"date":"2026-05-05","naked_right":"4.1","id":"1"}])")
            << QByteArray(R"([{"date":"2026-05-05","naked_right":"4.2","id":"2"}])")
            << latest_summary("2026-05-05", "安安", "右4.1 / 左-", "右- / 左-") << DARK;
        QTest::newRow("same date in one file: nearer the front, whatever the time")
            << TWO_CHILDREN
            << QByteArray(R"([{"date":"2026-05-05","time":"08:00","naked_right":"front","id":"1"},{"date":"2026-05-05","time":"18:00","naked_right":"back","id":"2"}])")
            << QByteArray() << latest_summary("2026-05-05", "安安", "右front / 左-", "右- / 左-") << DARK;
        QTest::newRow("a record without date comes after dated ones")
            << TWO_CHILDREN << QByteArray(R"([{"naked_right":"undated","id":"1"}])")
            << QByteArray(R"([{"date":"2001-01-01","naked_right":"dated","id":"2"}])")
            << latest_summary("2001-01-01", "贝贝", "右dated / 左-", "右- / 左-") << DARK;
        QTest::newRow("only an undated record: its date reads -")
            << TWO_CHILDREN << QByteArray(R"([{"naked_right":"4.5","id":"1"}])") << QByteArray()
            << latest_summary("-", "安安", "右4.5 / 左-", "右- / 左-") << DARK;
        QTest::newRow("empty values show as nothing, a number as its text")
            << TWO_CHILDREN
            << QByteArray(R"([{"date":"2026-02-02","naked_right":"","naked_left":4.8,"sphere_right":"","sphere_left":"","id":"1"}])")
            << QByteArray() << latest_summary("2026-02-02", "安安", "右 / 左4.8", "右 / 左") << DARK;
    }
    void the_summary_shows_the_latest_examination()
    {
        QFETCH(QByteArray, registry);
        QFETCH(QByteArray, records_a);
        QFETCH(QByteArray, records_b);
        QFETCH(QString, text);
        QFETCH(QString, sheet);
        TempDataDir dir;
        if (!registry.isEmpty())
            dir.write("children.json", registry);
        if (!records_a.isEmpty())
            dir.write("records_a.json", records_a);
        if (!records_b.isEmpty())
            dir.write("records_b.json", records_b);

        MainWindow window;
        QCOMPARE(window.last_record_label->text(), text);
        QCOMPARE(window.last_record_label->styleSheet(), sheet);
        QCOMPARE(window.last_record_label->alignment(), Qt::AlignCenter);
    }

    void the_summary_follows_the_files_when_recomputed()
    {
        TempDataDir dir;
        dir.write("children.json", TWO_CHILDREN);
        dir.write("records_a.json", R"([{"date":"2026-01-01","naked_right":"4.0","id":"1"}])");
        MainWindow window;
        QCOMPARE(window.last_record_label->text(), latest_summary("2026-01-01", "安安", "右4.0 / 左-", "右- / 左-"));
        dir.write("records_a.json", "[]");
        window.update_last_record();
        QCOMPARE(window.last_record_label->text(), QStringLiteral("暂无检查记录"));
        QCOMPARE(window.last_record_label->styleSheet(), GREY);
    }

    void names_that_look_like_markup_are_shown_as_typed()
    {
        TempDataDir dir;
        dir.write("children.json", R"([{"id":"a","name":"<b>安</b>&amp;","gender":"男"}])");
        dir.write("records_a.json", R"([{"date":"2026-01-01","naked_right":"<i>4.0</i>","id":"1"}])");
        MainWindow window;
        QCOMPARE(window.last_record_label->textFormat(), Qt::PlainText);
        QCOMPARE(window.last_record_label->text(),
                 latest_summary("2026-01-01", "<b>安</b>&amp;", "右<i>4.0</i> / 左-", "右- / 左-"));
    }

    void an_unreadable_records_file_is_reported_and_left_alone()
    {
        TempDataDir dir;
        dir.write("children.json", TWO_CHILDREN);
        const QByteArray damaged = "[{\"date\": \"2026-01-01\", \"id\": \"1\"";
        dir.write("records_b.json", damaged);

        const auto box = ModalAnswerer::answer_box(QMessageBox::Ok);
        MainWindow window;
        QTRY_VERIFY(box->shown);
        QCOMPARE(box->title, QStringLiteral("错误"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QVERIFY2(box->text.contains(dir.native_file(QStringLiteral("records_b.json"))), qPrintable(box->text));
        QCOMPARE(window.last_record_label->text(), QStringLiteral("检查记录读取失败，请检查数据文件"));
        QCOMPARE(dir.read("records_b.json"), damaged);
    }
};

QTEST_MAIN(TestHomeTab)
#include "test_home_tab.moc"
