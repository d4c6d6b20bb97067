// The children tab and the central refresh that keeps every tab in step.
#include "app/main_window.h"

#include "child_list/child_list_model.h"
#include "ui/plain_message_box.h"
#include "dialogs/add_child_dialog.h"
#include "store/store_error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* card_button(const QString& text, const QString& sheet, QWidget* card)
{
    auto* button = new QPushButton(text, card);
    button->setStyleSheet(sheet);
    button->setProperty("class", QStringLiteral("small"));
    return button;
}

} // namespace

void MainWindow::init_children_tab()
{
    auto* layout = new QVBoxLayout(children_tab);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("孩子管理"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    auto* add_button = new QPushButton(QStringLiteral("+ 添加孩子"));
    connect(add_button, &QPushButton::clicked, this, &MainWindow::add_child);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(add_button);
    layout->addLayout(header);

    children_container = new QWidget;
    children_container_layout = new QVBoxLayout(children_container);
    children_container_layout->setSpacing(10);
    layout->addWidget(children_container);
    layout->addStretch();
}

void MainWindow::load_children()
{
    ErrorReporter::Batch batch(errors);
    std::vector<Child> children;
    bool registry_read = true;
    try {
        children = ChildManager::get_children();
    } catch (const StoreError& error) {
        registry_read = false;
        show_error(error.description());
    }

    while (QLayoutItem* item = children_container_layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden at once, so the old card is not painted until it is deleted.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    if (!registry_read) {
        auto* unreadable = new QLabel(QStringLiteral("孩子名单读取失败，请检查数据文件后重试"));
        unreadable->setStyleSheet(QStringLiteral("color: #e74c3c; padding: 40px;"));
        unreadable->setAlignment(Qt::AlignCenter);
        children_container_layout->addWidget(unreadable);
    } else if (children.empty()) {
        auto* empty = new QLabel(QStringLiteral("还没有添加孩子，点击右上角添加"));
        empty->setStyleSheet(QStringLiteral("color: #999; padding: 40px;"));
        empty->setAlignment(Qt::AlignCenter);
        children_container_layout->addWidget(empty);
    } else {
        for (const Child& child : children)
            add_child_card(child);
    }

    refill_child_selectors(children);
    update_last_record();
    load_analysis(QStringLiteral("naked"));
}

void MainWindow::add_child_card(const Child& child)
{
    // Made under their final parents, so each widget takes on the theme once.
    auto* card = new QWidget(children_container);
    card->setStyleSheet(
        QStringLiteral("QWidget { background-color: white; border-radius: 10px; border: 1px solid #e0e0e0; }"));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(15, 15, 15, 15);

    auto* text_block = new QVBoxLayout;
    auto* name = new QLabel(child.name(), card);
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    name->setTextFormat(Qt::PlainText); // a name is never markup
    auto* details = new QLabel(child.gender() + QStringLiteral(" | ") + child.birthday_text(), card);
    details->setStyleSheet(QStringLiteral("color: #666; font-size: 13px;"));
    details->setTextFormat(Qt::PlainText);
    text_block->addWidget(name);
    text_block->addWidget(details);
    layout->addLayout(text_block);
    layout->addStretch();

    QPushButton* edit_button =
        card_button(QStringLiteral("编辑"), QStringLiteral("QPushButton { background-color: #e8f4ff; color: #4A90E2; }"), card);
    QPushButton* delete_button =
        card_button(QStringLiteral("删除"), QStringLiteral("QPushButton { background-color: #ffe8e8; color: #e74c3c; }"), card);
    // Each click hands edit_child and delete_child a copy of `child` (see main_window.h).
    connect(edit_button, &QPushButton::clicked, this, [this, child]() { edit_child(child); });
    connect(delete_button, &QPushButton::clicked, this, [this, child]() { delete_child(child); });
    layout->addWidget(edit_button);
    layout->addWidget(delete_button);

    children_container_layout->addWidget(card);
}

void MainWindow::refill_child_selectors(const std::vector<Child>& children)
{
    // The three selectors share the model: its emptying and its filling each
    // count as a change of the current entry on the history and analysis
    // selectors, and their own handlers follow each step.
    child_model->refill(children);
}

void MainWindow::add_child()
{
    ErrorReporter::Batch batch(errors, QStringLiteral("添加孩子失败: "));
    try {
        AddChildDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted || !dialog.child_data)
            return;
        const Child& typed = *dialog.child_data;
        ChildManager::add_child(typed.name(), typed.gender(), typed.birthday_text(), typed.note());
        load_children();
    } catch (const StoreError& error) {
        show_error(error.description());
    }
}

void MainWindow::edit_child(Child child)
{
    AddChildDialog dialog(this, child);
    if (dialog.exec() != QDialog::Accepted || !dialog.child_data)
        return;
    const Child& typed = *dialog.child_data;
    ErrorReporter::Batch batch(errors);
    try {
        ChildManager::update_child(child.id(), typed.name(), typed.gender(), typed.birthday_text(), typed.note());
    } catch (const StoreError& error) {
        show_error(QStringLiteral("编辑孩子失败: ") + error.description());
    }
    // Also after a failure: the views then show what the files really hold.
    load_children();
}

void MainWindow::delete_child(Child child)
{
    // Named as the selectors name it: with the birthday where a name is shared.
    QString named = child_model->label_of(child.id());
    if (named.isEmpty())
        named = child.name();
    const auto answer = PlainMessageBox::question(
        this, QStringLiteral("确定要删除 ") + named + QStringLiteral(" 吗？相关记录也会被删除。"));
    if (answer != QMessageBox::Yes)
        return;
    ErrorReporter::Batch batch(errors);
    try {
        ChildManager::delete_child(child.id());
    } catch (const StoreError& error) {
        show_error(QStringLiteral("删除孩子失败: ") + error.description());
    }
    load_children();
}
