#pragma once

#include <QStringList>

class QComboBox;
class QPushButton;
class QWidget;

// The first push button below `root` that reads `text`; null when there is
// none or `root` is null.
QPushButton* button_with_text(const QWidget* root, const QString& text);

// The texts of a combo box's entries, in order.
QStringList combo_entries(const QComboBox* combo);
