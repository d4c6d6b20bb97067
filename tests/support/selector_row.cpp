#include "support/selector_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

void check_selector_row(const QHBoxLayout* row, const QComboBox* combo)
{
    auto* caption = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("选择孩子:"));
    QCOMPARE(row->itemAt(1)->widget(), combo);
    QCOMPARE(combo->minimumWidth(), 200);
    QVERIFY(row->itemAt(2)->spacerItem());
}

void check_selector_tab(const QWidget* tab, const QComboBox* combo, int items, QWidget*& row_end)
{
    row_end = nullptr;
    auto* layout = qobject_cast<QVBoxLayout*>(tab->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 15);
    QCOMPARE(layout->contentsMargins(), QMargins(20, 20, 20, 20));
    QCOMPARE(layout->count(), items);
    QWidget* card = layout->itemAt(0)->widget();
    QVERIFY(card);
    QCOMPARE(card->styleSheet(),
             QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 15px; }"));
    auto* row = qobject_cast<QHBoxLayout*>(card->layout());
    QVERIFY(row);
    QCOMPARE(row->count(), 4);
    check_selector_row(row, combo);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(row->itemAt(2)->expandingDirections() & Qt::Horizontal);
    QVERIFY(row->itemAt(3)->widget());
    row_end = row->itemAt(3)->widget();
}
