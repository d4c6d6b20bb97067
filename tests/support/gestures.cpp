#include "support/gestures.h"

#include "support/widget_lookup.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

void click(const QWidget* root, const QString& caption)
{
    QPushButton* button = button_with_text(root, caption);
    QVERIFY2(button, qPrintable(caption));
    QTest::mouseClick(button, Qt::LeftButton);
}

void show_tab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

void choose(QComboBox* combo, int steps_down)
{
    combo->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < steps_down; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}
