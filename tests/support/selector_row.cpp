#include "support/selector_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

void check_selector_row(const QHBoxLayout* row, const QComboBox* combo)
{
    auto* caption = qobject_cast<QLabel*>(row->itemAt(0)->widget());
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("选择孩子:"));
    QCOMPARE(row->itemAt(1)->widget(), combo);
    QCOMPARE(combo->minimumWidth(), 200);
    QVERIFY(row->itemAt(2)->spacerItem());
}
