#include "support/record_form_answer.h"

#include "dialogs/record_dialog.h"
#include "support/widget_lookup.h"
#include "ui/plain_message_box.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

std::shared_ptr<SeenForm> answer_record_form(const std::function<void(RecordDialog*)>& fill, Ending ending)
{
    auto seen = std::make_shared<SeenForm>();
    ModalAnswerer::on_next_modal([seen, fill, ending](QWidget* modal) {
        auto* dialog = qobject_cast<RecordDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->child_id = dialog->child_id;
        seen->active = QTest::qWaitForWindowActive(dialog);
        fill(dialog);
        // A form left with something typed asks first; the answer lets it go.
        const auto agree_to_discard = [dialog]() {
            if (dialog->changed())
                PlainMessageBox::set_next_answer(QMessageBox::Yes);
        };
        if (ending == Ending::submit || ending == Ending::submit_then_cancel) {
            QTest::mouseClick(button_with_text(dialog, QStringLiteral("提交")), Qt::LeftButton);
            seen->open_after_submit = dialog->isVisible();
            seen->naked_right_after_submit = dialog->naked_right->text();
            if (seen->open_after_submit && ending == Ending::submit) {
                agree_to_discard();
                dialog->reject();
            }
        }
        if (ending == Ending::cancel || ending == Ending::submit_then_cancel) {
            agree_to_discard();
            QTest::mouseClick(button_with_text(dialog, QStringLiteral("取消")), Qt::LeftButton);
        }
        if (ending == Ending::close) {
            agree_to_discard();
            dialog->close();
        }
    });
    if (ending == Ending::submit || ending == Ending::submit_then_cancel)
        seen->box = ModalAnswerer::answer_box(QMessageBox::Ok);
    return seen;
}

void add_unsaved_ending_rows()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("cancel button") << int(Ending::cancel);
    QTest::newRow("window closed") << int(Ending::close);
}
