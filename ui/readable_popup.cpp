#include "ui/readable_popup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace {

// The colours of a selected table row in the theme.
const QString LIST_SHEET = QStringLiteral(
    "QAbstractItemView { selection-background-color: #e8f4ff; selection-color: #333; }");

} // namespace

void use_readable_popup(QComboBox* combo)
{
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    combo->view()->setStyleSheet(LIST_SHEET);
}
