#pragma once

class QComboBox;
class QHBoxLayout;

// Checks the start of the row that heads the entry, history and analysis
// tabs: the caption "选择孩子:", then `combo` with a minimum width of 200,
// then a spacer. `row` must not be null; what follows the spacer is the
// caller's to check.
void check_selector_row(const QHBoxLayout* row, const QComboBox* combo);
