#include "tabs/table_refill.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace {

bool in_place = false;

// The cell widget, directly on the viewport, that holds `widget`.
const QWidget* cell_holding(const QTableWidget* table, const QWidget* widget)
{
    while (widget && widget->parentWidget() != table->viewport())
        widget = widget->parentWidget();
    return widget;
}

QList<QWidget*> widgets_inside(const QTableWidget* table, int row, int column)
{
    const QWidget* const cell = table->cellWidget(row, column);
    return cell ? cell->findChildren<QWidget*>() : QList<QWidget*>();
}

} // namespace

void TableRefill::fill_in_place(bool fill_in_place)
{
    in_place = fill_in_place;
}

TableRefill::TableRefill(QTableWidget* table)
    : table_(table)
    , active_(!in_place)
{
    if (!active_)
        return;
    vertical_ = table_->verticalScrollBar()->value();
    horizontal_ = table_->horizontalScrollBar()->value();
    current_row_ = table_->currentRow();
    current_column_ = table_->currentColumn();
    selected_ = table_->selectedRanges();

    QWidget* const focus = QApplication::focusWidget();
    table_had_focus_ = focus == table_;
    if (const QWidget* cell = focus ? cell_holding(table_, focus) : nullptr) {
        const QPoint middle = cell->geometry().center();
        focus_row_ = table_->rowAt(middle.y());
        focus_column_ = table_->columnAt(middle.x());
        focus_index_ = static_cast<int>(widgets_inside(table_, focus_row_, focus_column_).indexOf(focus));
    }
    // Hidden first, so that the old rows leave without a repaint each.
    table_->viewport()->hide();
    table_->setRowCount(0);
}

TableRefill::~TableRefill()
{
    if (!active_)
        return;
    // Polished, laid out and scrolled while still hidden: each cell widget
    // placed, or restyled, on a shown viewport would be weighed against
    // every sibling when the table is painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    table_->doItemsLayout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    restore_position();
    // Every widget shown asks for a repaint of its own, and the repaint
    // weighs each one against its siblings; one repaint of the viewport
    // paints the cell widgets in view all the same. Repaints asked for
    // earlier go out first, so that only the showing's own are dropped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    table_->viewport()->show();
    QCoreApplication::removePostedEvents(nullptr, QEvent::UpdateLater);
    table_->viewport()->update();
    restore_focus();
}

void TableRefill::restore_position()
{
    const int rows = table_->rowCount();
    for (const QTableWidgetSelectionRange& range : selected_) {
        if (range.topRow() >= rows)
            continue;
        const QTableWidgetSelectionRange kept(range.topRow(), range.leftColumn(), std::min(range.bottomRow(), rows - 1),
                                              range.rightColumn());
        table_->setRangeSelected(kept, true);
    }
    if (current_row_ >= 0 && rows > 0) {
        const QModelIndex current = table_->model()->index(std::min(current_row_, rows - 1), current_column_);
        table_->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    table_->verticalScrollBar()->setValue(vertical_);
    table_->horizontalScrollBar()->setValue(horizontal_);
}

void TableRefill::restore_focus()
{
    if (table_had_focus_ && !table_->hasFocus()) {
        table_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focus_row_ < 0 || focus_column_ < 0)
        return;
    // The focused button went with its row; the same button of the row now
    // in its place takes the focus, or else the table.
    const QList<QWidget*> inside = widgets_inside(table_, focus_row_, focus_column_);
    if (focus_index_ >= 0 && focus_index_ < inside.size())
        inside[focus_index_]->setFocus(Qt::OtherFocusReason);
    else
        table_->setFocus(Qt::OtherFocusReason);
}
