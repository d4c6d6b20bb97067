#include "support/widget_lookup.h"

#include <QComboBox>
#include <QPushButton>

QPushButton* button_with_text(const QWidget* root, const QString& text)
{
    if (!root)
        return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QStringList combo_entries(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}
