#include "dialogs/add_child_dialog.h"

#include "store/clock.h"
#include "store/date_formats.h"
#include "store/stored_text.h"
#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <limits>

namespace {


} // namespace

AddChildDialog::AddChildDialog(QWidget* parent, std::optional<Child> child_to_edit)
    : QDialog(parent)
    , child(std::move(child_to_edit))
{
    setWindowTitle(child ? QStringLiteral("编辑孩子") : QStringLiteral("添加孩子"));
    setFixedSize(400, 280);
    setStyleSheet(STYLE_SHEET);
    init_ui();
}

void AddChildDialog::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);

    auto* form_widget = new QWidget;
    auto* form = new QFormLayout(form_widget);
    form->setSpacing(12);

    name_input = new QLineEdit;
    name_input->setPlaceholderText(QStringLiteral("请输入孩子姓名"));
    // Qt's default of 32,767 characters would cut a longer stored text.
    name_input->setMaxLength(std::numeric_limits<int>::max());
    gender_combo = new QComboBox;
    gender_combo->addItems({QStringLiteral("男"), QStringLiteral("女")});
    use_readable_popup(gender_combo);
    birthday_input = new QDateEdit;
    birthday_input->setCalendarPopup(true);
    birthday_input->setDisplayFormat(DATE_FORMAT);
    birthday_input->setMinimumDate(QDate(100, 1, 1)); // the earliest Qt allows; its default, 1752, would rewrite older dates
    birthday_input->setDate(Clock::now().date());
    note_input = new QLineEdit;
    note_input->setPlaceholderText(QStringLiteral("备注信息（可选）"));
    note_input->setMaxLength(std::numeric_limits<int>::max());

    form->addRow(QStringLiteral("孩子姓名:"), name_input);
    form->addRow(QStringLiteral("性别:"), gender_combo);
    form->addRow(QStringLiteral("出生日期:"), birthday_input);
    form->addRow(QStringLiteral("备注:"), note_input);
    if (child)
        fill_from_child();
    layout->addWidget(form_widget);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save_button = new QPushButton(QStringLiteral("保存"));
    save_button->setFixedWidth(100);
    auto* cancel_button = new QPushButton(QStringLiteral("取消"));
    cancel_button->setFixedWidth(100);
    cancel_button->setStyleSheet(QStringLiteral("QPushButton { background-color: #f0f0f0; color: #666; } "
                                                "QPushButton:hover { background-color: #e0e0e0; }"));
    connect(save_button, &QPushButton::clicked, this, &AddChildDialog::save);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
}

void AddChildDialog::fill_from_child()
{
    name_input->setText(child->name());
    // A gender missing or neither of the two leaves 男, the first entry.
    const int gender_index = gender_combo->findText(child->gender());
    gender_combo->setCurrentIndex(gender_index >= 0 ? gender_index : 0);
    // A birthday missing, empty or not in the stored form leaves today.
    const QDate birthday = child->birthday();
    if (birthday.isValid())
        birthday_input->setDate(birthday);
    note_input->setText(child->note());
    filled_from_child.remember("name", name_input->text());
    filled_from_child.remember("note", note_input->text());
}

std::string AddChildDialog::kept_or_shown(const std::string& key, const QString& shown_now) const
{
    return child ? filled_from_child.kept_or_shown(*child, key, shown_now) : shown_now.toStdString();
}

void AddChildDialog::save()
{
    try {
        // A name left as it was is the stored one, whatever the field could
        // not show of it; either way it is saved without white space around
        // it. trimmed() strips every Unicode white space, U+3000 included.
        const QString name = stored_text(kept_or_shown("name", name_input->text())).trimmed();
        if (name.isEmpty()) {
            PlainMessageBox::warning(this, QStringLiteral("请输入孩子姓名"));
            return;
        }
        Child typed;
        typed.set("name", name);
        typed.set("gender", gender_combo->currentText());
        typed.set("birthday", QLocale::c().toString(birthday_input->date(), DATE_FORMAT));
        typed.set_utf8("note", kept_or_shown("note", note_input->text()));
        child_data = std::move(typed);
        accept();
    } catch (const std::exception& error) {
        PlainMessageBox::critical(this, QStringLiteral("保存失败: ") + QString::fromUtf8(error.what()));
    }
}
