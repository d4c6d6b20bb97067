#pragma once

class QComboBox;
class QHBoxLayout;
class QWidget;

// Checks the start of the row that heads the entry, history and analysis
// tabs: the caption "选择孩子:", then `combo` with a minimum width of 200,
// then a spacer. `row` must not be null; what follows the spacer is the
// caller's to check.
void check_selector_row(const QHBoxLayout* row, const QComboBox* combo);

// Checks the frame the entry and history tabs share: `tab` lays out `items`
// items in a column (spacing 15, margins 20), the first of them the selector
// card (white, rounded, padding 15) holding the selector row, a stretch and
// one more widget. Sets `row_end` to that last widget once all is as it should
// be, so that the caller checks it after QVERIFY(row_end).
void check_selector_tab(const QWidget* tab, const QComboBox* combo, int items, QWidget*& row_end);
