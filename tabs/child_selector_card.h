#pragma once

class QAbstractItemModel;
class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

// The white card that heads the entry, history and analysis tabs: "选择孩子:",
// a new child selector on `children` (stored in `combo`) and a stretch. What
// a tab shows after the stretch goes into the returned row.
QHBoxLayout* add_child_selector_card(QVBoxLayout* page_layout, QComboBox*& combo, QAbstractItemModel* children);
