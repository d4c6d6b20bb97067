// The status bar at the bottom of the main window: each child whose next
// check, by the growth report's rule, is due within 14 days or overdue.
#include "app/main_window.h"
#include "app/next_check_bar.h"
#include "support/clock_sources.h"
#include "support/file_texts.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/seams.h"
#include "support/temp_data_dir.h"
#include "support/window_reading.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

const QByteArray MING_ONLY = on_disk(R"([
  {
    "id": "m",
    "name": "小明",
    "gender": "男",
    "birthday": "2016-05-31",
    "note": ""
  }
])");

const QByteArray TWO_CHILDREN = on_disk(R"([
  {
    "id": "m",
    "name": "小明",
    "gender": "男",
    "birthday": "2016-05-31",
    "note": ""
  },
  {
    "id": "h",
    "name": "小红",
    "gender": "女",
    "birthday": "2017-03-10",
    "note": ""
  }
])");

// Slow change, no warning: the next check is six months after 2026-06-01,
// on 2026-12-01.
const QByteArray MING_RECORDS = on_disk(R"([
  {
    "date": "2026-06-01",
    "sphere_right": "-0.50",
    "sphere_left": "-0.50",
    "cylinder_right": "-0.50",
    "cylinder_left": "-0.50",
    "axl_right": "23.52",
    "axl_left": "23.52",
    "id": "m2"
  },
  {
    "date": "2025-12-01",
    "sphere_right": "-0.50",
    "sphere_left": "-0.50",
    "cylinder_right": "-0.50",
    "cylinder_left": "-0.50",
    "axl_right": "23.50",
    "axl_left": "23.50",
    "id": "m1"
  }
])");

// SE -1.00 in 190 days warns "近视进展较快": three months after 2026-05-10.
const QByteArray HONG_RECORDS = on_disk(R"([
  {
    "date": "2026-05-10",
    "sphere_right": "-1.50",
    "cylinder_right": "0",
    "id": "h2"
  },
  {
    "date": "2025-11-01",
    "sphere_right": "-0.50",
    "cylinder_right": "0",
    "id": "h1"
  }
])");

QStringList shown(const MainWindow& window)
{
    QStringList texts;
    for (const QLabel* label : window.next_check_bar->findChildren<QLabel*>(QStringLiteral("due_check"))) {
        if (label->isVisibleTo(&window))
            texts << label->text();
    }
    return texts;
}

// Pixels of the label as drawn that are close to `colour`.
int pixels_near(QLabel* label, const QColor& colour)
{
    const QImage image = label->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue())
                < 60)
                ++count;
        }
    }
    return count;
}

const QColor WARNING(0xe7, 0x4c, 0x3c);

} // namespace

class TestNextCheckBar : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { reset_seams(); }

    void names_a_check_within_fourteen_days_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("15 days before") << "2026-11-16 09:00:00" << QStringList{};
        QTest::newRow("14 days before") << "2026-11-17 09:00:00" << QStringList{"小明：建议 2026-12-01 复查（还有 14 天）"};
        QTest::newRow("13 days before") << "2026-11-18 23:59:00" << QStringList{"小明：建议 2026-12-01 复查（还有 13 天）"};
        QTest::newRow("on the day") << "2026-12-01 00:00:00" << QStringList{"小明：建议 2026-12-01 复查（今天）"};
        QTest::newRow("the day after") << "2026-12-02 08:00:00" << QStringList{"小明：建议 2026-12-01 复查（已超过）"};
        QTest::newRow("a year after") << "2027-12-02 08:00:00" << QStringList{"小明：建议 2026-12-01 复查（已超过）"};
    }

    void names_a_check_within_fourteen_days()
    {
        QFETCH(QString, now);
        QFETCH(QStringList, expected);
        TempDataDir data;
        data.write(QStringLiteral("children.json"), MING_ONLY);
        data.write(QStringLiteral("records_m.json"), MING_RECORDS);
        freeze_clock(now.toUtf8().constData());
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shown(window), expected);
        const QList<QLabel*> labels = window.next_check_bar->findChildren<QLabel*>(QStringLiteral("due_check"));
        QCOMPARE(labels.size(), expected.size());
        for (QLabel* label : labels) {
            const bool overdue = label->text().endsWith(QStringLiteral("（已超过）"));
            QCOMPARE(label->styleSheet() == NextCheckBar::OVERDUE_SHEET, overdue);
            QCOMPARE(pixels_near(label, WARNING) > 20, overdue);
        }
    }

    // Below the tabs, in a bar of its own; the window keeps its size and tabs.
    void stands_below_the_tabs_in_the_warning_colour()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), TWO_CHILDREN);
        data.write(QStringLiteral("records_m.json"), MING_RECORDS);
        data.write(QStringLiteral("records_h.json"), HONG_RECORDS);
        freeze_clock("2026-11-20 09:00:00");
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shown(window), QStringList({"小明：建议 2026-12-01 复查（还有 11 天）", "小红：建议 2026-08-10 复查（已超过）"}));
        QCOMPARE(window.minimumSize(), QSize(1000, 700));
        QCOMPARE(window.tabs->count(), 5);
        QStatusBar* bar = window.statusBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->geometry().top() >= window.tabs->geometry().bottom());
        QCOMPARE(window.next_check_bar->parentWidget(), bar);
        const QList<QLabel*> labels = window.next_check_bar->findChildren<QLabel*>(QStringLiteral("due_check"));
        QCOMPARE(labels.size(), 2);
        // Each whole within the window; the overdue one red, the other not.
        for (const QLabel* label : labels)
            QVERIFY(window.rect().contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())));
        QCOMPARE(pixels_near(labels.at(0), WARNING), 0);
        QVERIFY(pixels_near(labels.at(1), WARNING) > 20);
    }

    // After a record goes, the bar follows: the check now rests on the exam
    // of 2025-12-01 and was due on 2026-06-01.
    void follows_the_records()
    {
        TempDataDir data;
        data.write(QStringLiteral("children.json"), MING_ONLY);
        data.write(QStringLiteral("records_m.json"), MING_RECORDS);
        freeze_clock("2026-11-18 09:00:00");
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shown(window), QStringList{"小明：建议 2026-12-01 复查（还有 13 天）"});
        show_tab(window.tabs, 3);
        const auto yes = ModalAnswerer::answer_box(QMessageBox::Yes);
        QTest::mouseClick(history_row_button(window, 0, QStringLiteral("删除")), Qt::LeftButton);
        QTRY_VERIFY(yes->shown);
        QTRY_COMPARE(shown(window), QStringList{"小明：建议 2026-06-01 复查（已超过）"});
    }
};

QTEST_MAIN(TestNextCheckBar)
#include "test_next_check_bar.moc"
