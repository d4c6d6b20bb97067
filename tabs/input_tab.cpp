// The entry tab: choose a child and open the examination form for it.
#include "app/main_window.h"

#include "child_list/child_list_model.h"

#include "dialogs/record_dialog.h"
#include "store/store_error.h"
#include "tabs/child_selector_card.h"
#include "tabs/pressable_label.h"
#include "ui/plain_message_box.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void MainWindow::init_input_tab()
{
    auto* layout = new QVBoxLayout(input_tab);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    QHBoxLayout* selector_row = add_child_selector_card(layout, input_child_combo, child_model);
    auto* manage_link = new PressableLabel(
        QStringLiteral("<a href=\"#\" style=\"color: #4A90E2; text-decoration: underline;\">管理孩子</a>"),
        [this]() { tabs->setCurrentIndex(1); });
    manage_link->setStyleSheet(QStringLiteral("color: #4A90E2;"));
    manage_link->setTextFormat(Qt::RichText);
    manage_link->setObjectName(QStringLiteral("manage_children_link"));
    selector_row->addWidget(manage_link);

    auto* input_button = new QPushButton(QStringLiteral("📝 录入新记录"));
    input_button->setStyleSheet(QStringLiteral("QPushButton { padding: 15px; font-size: 16px; }"));
    connect(input_button, &QPushButton::clicked, this, &MainWindow::input_record);
    layout->addWidget(input_button);
    layout->addStretch();
}

void MainWindow::input_record()
{
    if (input_child_combo->count() == 0) {
        PlainMessageBox::warning(this, QStringLiteral("请先添加孩子"));
        return;
    }
    ErrorReporter::Batch batch(errors);
    std::optional<Child> child;
    if (!with_selected_child(input_child_combo, [&child](const std::optional<Child>& selected) { child = selected; })
        || !child)
        return;

    RecordDialog dialog(this, child->id());
    if (dialog.exec() != QDialog::Accepted)
        return;
    load_history();
    update_last_record();
}
