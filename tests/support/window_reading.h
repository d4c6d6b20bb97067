#pragma once

#include <QList>
#include <QStringList>

class MainWindow;
class QPushButton;
class QTableWidget;
class QWidget;

// Pieces of the main window found and read back as the user sees them.

// The texts of the first five columns of each row ("<none>" for a cell
// without an item).
QList<QStringList> table_rows(const QTableWidget* table);

// The child card at `index` on the children tab (or the empty-state label
// in its place); null past the end.
QWidget* children_card(const MainWindow& window, int index);

// The labels of every child card joined by ';' (or the empty-state text),
// card by card.
QStringList card_texts(const MainWindow& window);

// The push button reading `caption` in the actions cell of history row `row`.
QPushButton* history_row_button(const MainWindow& window, int row, const QString& caption);

// The analysis as shown: the label's text, the chart's labels and title and
// both of its series, joined by '|'.
QString analysis_shown(const MainWindow& window);
