#pragma once

#include <QList>
#include <QTableWidgetSelectionRange>

class QTableWidget;
class QWidget;

// For as long as it lives, a table is refilled the fast way: emptied first
// and its viewport hidden, so that neither the old rows nor each new cell
// widget shown on its own cost work for every other row (on X11 every widget
// shown under the pointer would otherwise search all its siblings). When it
// goes, the table shows again with the scroll position, current cell,
// selected rows and keyboard focus it had, as far as the new rows reach:
// what the same refill done in place leaves on screen.
class TableRefill {
public:
    explicit TableRefill(QTableWidget* table);
    ~TableRefill();
    TableRefill(const TableRefill&) = delete;
    TableRefill& operator=(const TableRefill&) = delete;

    // Makes every refill an in-place one, so that a test can compare the two.
    static void fill_in_place(bool in_place);

private:
    void restore_position();
    void restore_focus();

    QTableWidget* const table_;
    const bool active_;
    int vertical_ = 0;
    int horizontal_ = 0;
    int current_row_ = -1;
    int current_column_ = -1;
    QList<QTableWidgetSelectionRange> selected_;
    bool table_had_focus_ = false;
    // The cell whose widget held the focus, and the focused widget's place
    // inside it, so that the new cell's widget can take over.
    int focus_row_ = -1;
    int focus_column_ = -1;
    int focus_index_ = -1;
};
