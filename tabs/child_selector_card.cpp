#include "tabs/child_selector_card.h"

#include "ui/readable_popup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QHBoxLayout* add_child_selector_card(QVBoxLayout* page_layout, QComboBox*& combo, QAbstractItemModel* children)
{
    auto* card = new QWidget;
    card->setStyleSheet(QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 15px; }"));
    auto* row = new QHBoxLayout(card);
    row->addWidget(new QLabel(QStringLiteral("选择孩子:")));
    combo = new QComboBox;
    combo->setModel(children);
    combo->setMinimumWidth(200);
    use_readable_popup(combo);
    row->addWidget(combo);
    row->addStretch();
    page_layout->addWidget(card);
    return row;
}
