#include "app/next_check_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>

const QString NextCheckBar::OVERDUE_SHEET = QStringLiteral("color: #e74c3c; font-weight: bold;");

NextCheckBar::NextCheckBar(QWidget* parent)
    : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 0, 6, 0);
    layout_->setSpacing(24);
    layout_->addStretch();
}

void NextCheckBar::show_due(const std::vector<DueCheck>& due)
{
    // The stretch stays last.
    while (layout_->count() > 1) {
        QLayoutItem* item = layout_->takeAt(0);
        delete item->widget();
        delete item;
    }
    int at = 0;
    for (const DueCheck& check : due) {
        auto* label = new QLabel(due_check_text(check), this);
        label->setObjectName(QStringLiteral("due_check"));
        label->setTextFormat(Qt::PlainText); // the name is the parent's own text
        label->setStyleSheet(check.overdue ? OVERDUE_SHEET : QStringLiteral("color: #333;"));
        layout_->insertWidget(at++, label);
    }
}
