// The history table's fast refill (emptied, its viewport hidden while the
// rows go in) against the plain refill in place: the same picture, scroll
// position, current row and keyboard focus after a rebuild.
#include "app/main_window.h"
#include "support/gestures.h"
#include "support/temp_data_dir.h"
#include "tabs/table_refill.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace {

QByteArray records(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += QByteArray(i ? ",\n" : "\n") + R"({"date":"2025-01-)" + QByteArray::number(10 + i % 20) + R"(","time":"08:)"
            + QByteArray::number(10 + i % 50) + R"(","naked_right":"4.)" + QByteArray::number(i % 10)
            + R"(","naked_left":"5.0","sphere_right":"-0.25","sphere_left":"-0.)" + n + R"(","axl_right":"23.)" + n
            + R"(","id":"r)" + n + R"("})";
    }
    return text + "]";
}

// One parent's view of the table before a rebuild.
using Setup = std::function<void(QTableWidget*)>;

// The row's button that reads `caption`.
QPushButton* row_button(QTableWidget* table, int row, const QString& caption)
{
    QWidget* const cell = table->cellWidget(row, 5);
    for (QPushButton* button : cell ? cell->findChildren<QPushButton*>() : QList<QPushButton*>()) {
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

void click_cell(QTableWidget* table, int row, int column)
{
    table->scrollToItem(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, column)).center());
}

struct Shown {
    QImage picture;
    int scrolled = 0;
    int current_row = -1;
    QList<int> selected;
    QWidget* focus = nullptr;
};

Shown shown(QTableWidget* table)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Shown now;
    now.picture = table->grab().toImage();
    now.scrolled = table->verticalScrollBar()->value();
    now.current_row = table->currentRow();
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        now.selected.append(index.row());
    now.focus = QApplication::focusWidget();
    return now;
}

struct FillFixture {
    explicit FillFixture(int count)
    {
        dir.write("children.json", R"([{"id":"a","name":"安安","gender":"男"}])");
        dir.write("records_a.json", records(count));
        window = std::make_unique<MainWindow>();
        window->resize(1000, 700);
        window->show();
        show_tab(window->tabs, 3);
        QApplication::setActiveWindow(window.get());
    }
    ~FillFixture() { TableRefill::fill_in_place(false); }

    QTableWidget* table() const { return window->history_table; }

    // A second window over the same files, beside the first.
    std::unique_ptr<MainWindow> another_window() const
    {
        auto twin = std::make_unique<MainWindow>();
        twin->resize(1000, 700);
        twin->show();
        show_tab(twin->tabs, 3);
        return twin;
    }

    // Rebuilds the table with the given refill and returns what it shows.
    Shown rebuilt(bool in_place)
    {
        TableRefill::fill_in_place(in_place);
        window->load_history();
        TableRefill::fill_in_place(false);
        return shown(table());
    }

    TempDataDir dir;
    std::unique_ptr<MainWindow> window;
};

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestHistoryFill : public QObject {
    Q_OBJECT

private slots:
    void the_fast_refill_looks_like_the_plain_one_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<Setup>("setup");
        QTest::newRow("top, nothing chosen") << 30 << Setup([](QTableWidget*) {});
        QTest::newRow("scrolled, a row chosen") << 30 << Setup([](QTableWidget* table) { click_cell(table, 17, 2); });
        QTest::newRow("a row chosen, then scrolled away") << 30 << Setup([](QTableWidget* table) {
            click_cell(table, 2, 3);
            table->verticalScrollBar()->setValue(14);
        });
        QTest::newRow("scrolled to the end") << 30 << Setup([](QTableWidget* table) {
            click_cell(table, 29, 1);
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        });
        QTest::newRow("hundreds of rows, far down") << 400 << Setup([](QTableWidget* table) { click_cell(table, 260, 0); });
    }

    void the_fast_refill_looks_like_the_plain_one()
    {
        QFETCH(int, count);
        QFETCH(Setup, setup);
        FillFixture fixture(count);
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
        setup(fixture.table());
        const Shown before = shown(fixture.table());

        const Shown plain = fixture.rebuilt(true);
        QCOMPARE(plain.scrolled, before.scrolled); // the reference keeps the view as it was
        const Shown fast = fixture.rebuilt(false);
        QCOMPARE(fast.scrolled, plain.scrolled);
        QCOMPARE(fast.current_row, plain.current_row);
        QCOMPARE(fast.selected, plain.selected);
        QCOMPARE(fast.focus, plain.focus);
        QVERIFY(fast.picture == plain.picture);
        QVERIFY(fast.picture == before.picture);
    }

    // A rebuild after fewer records: both refills clamp the view alike.
    void after_a_deletion_both_refills_show_the_same()
    {
        FillFixture fixture(30);
        const std::unique_ptr<MainWindow> twin = fixture.another_window();
        for (QTableWidget* table : {fixture.table(), twin->history_table}) {
            click_cell(table, 29, 2);
            table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        }
        fixture.dir.write("records_a.json", records(27));

        // Each is shown in the active window, as a selection looks different
        // in the others.
        QApplication::setActiveWindow(twin.get());
        QVERIFY(QTest::qWaitForWindowActive(twin.get()));
        TableRefill::fill_in_place(true);
        twin->load_history();
        TableRefill::fill_in_place(false);
        const Shown plain = shown(twin->history_table);
        QApplication::setActiveWindow(fixture.window.get());
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
        const Shown fast = fixture.rebuilt(false);
        QCOMPARE(fast.scrolled, plain.scrolled);
        QCOMPARE(fast.current_row, plain.current_row);
        QCOMPARE(fast.selected, plain.selected);
        QVERIFY(fast.picture == plain.picture);
    }

    // Refilled in place, the focused button goes with its row and the focus
    // with it; the fast refill hands it to the same button of the new row.
    void a_focused_row_button_keeps_the_focus()
    {
        FillFixture fixture(30);
        QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
        QTableWidget* table = fixture.table();
        click_cell(table, 12, 0);
        row_button(table, 12, QStringLiteral("删除"))->setFocus(Qt::TabFocusReason);
        const Shown before = shown(table);

        const Shown fast = fixture.rebuilt(false);
        QPushButton* const focused = row_button(table, 12, QStringLiteral("删除"));
        QVERIFY(focused);
        QCOMPARE(fast.focus, focused);
        QCOMPARE(fast.scrolled, before.scrolled);
        QVERIFY(fast.picture == before.picture);

        // The plain refill with the focus put back by hand looks the same.
        fixture.rebuilt(true);
        row_button(table, 12, QStringLiteral("删除"))->setFocus(Qt::TabFocusReason);
        QVERIFY(shown(table).picture == fast.picture);
    }
};

QTEST_MAIN(TestHistoryFill)
#include "test_history_fill.moc"
