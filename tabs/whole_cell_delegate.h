#pragma once

#include <QStyledItemDelegate>

// Gives a cell widget the whole cell. The theme pads table items by 8 pixels
// on each side, which suits text but would cut a row's buttons in half.
class WholeCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
