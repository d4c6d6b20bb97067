#include "tabs/whole_cell_delegate.h"

#include <QWidget>

void WholeCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
