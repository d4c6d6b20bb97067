#include "support/child_form_answer.h"

#include "dialogs/add_child_dialog.h"
#include "support/modal_answerer.h"
#include "support/typing.h"
#include "support/widget_lookup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

void answer_child_form(const QString& name, bool girl, const QDate& birthday, const QString& note)
{
    ModalAnswerer::on_next_modal([=](QWidget* modal) {
        auto* dialog = qobject_cast<AddChildDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->name_input->selectAll();
        type_text(dialog->name_input, name);
        if (girl)
            QTest::keyClick(dialog->gender_combo, Qt::Key_Down);
        if (birthday.isValid())
            dialog->birthday_input->setDate(birthday);
        dialog->note_input->selectAll();
        type_text(dialog->note_input, note);
        QTest::mouseClick(button_with_text(dialog, QStringLiteral("保存")), Qt::LeftButton);
    });
}
