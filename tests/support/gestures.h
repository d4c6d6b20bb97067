#pragma once

#include <QString>

class QComboBox;
class QTabWidget;
class QWidget;

// Clicks the push button below `root` that reads `caption`; a test failure
// when there is none.
void click(const QWidget* root, const QString& caption);

// Clicks the tab bar on the tab at `index`.
void show_tab(QTabWidget* tabs, int index);

// Tabs into `combo` and moves `steps_down` entries down with the arrow key.
void choose(QComboBox* combo, int steps_down);
