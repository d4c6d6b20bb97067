#include "support/modal_answerer.h"

#include "ui/plain_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <deque>

namespace {

// Answers wait in the order they were scheduled; each new modal window gets
// the next one. Windows already answered are not answered again when they
// become active once more (after a nested message box closes).
struct PendingAnswers {
    std::deque<std::function<void(QWidget*)>> actions;
    QList<QPointer<QWidget>> answered;
    QTimer* timer = nullptr;
};

PendingAnswers& pending()
{
    static PendingAnswers answers;
    return answers;
}

bool already_answered(QWidget* modal)
{
    for (const QPointer<QWidget>& widget : pending().answered) {
        if (widget == modal)
            return true;
    }
    return false;
}

void answer_next()
{
    PendingAnswers& answers = pending();
    QWidget* modal = QApplication::activeModalWidget();
    if (answers.actions.empty() || !modal || !modal->isVisible() || already_answered(modal))
        return;
    auto action = std::move(answers.actions.front());
    answers.actions.pop_front();
    answers.answered.append(modal);
    // Run outside this timer's slot: a box the action opens must be answered
    // by the same timer, and Qt does not re-enter a timer's slot.
    QTimer::singleShot(0, modal, [action = std::move(action), modal]() { action(modal); });
}

} // namespace

SeenBox SeenBox::of(const QMessageBox& box)
{
    const auto standard = [&box](QAbstractButton* button) {
        return button ? box.standardButton(button) : QMessageBox::NoButton;
    };
    return {true,          box.windowTitle(), PlainMessageBox::text_of(box), box.icon(), box.standardButtons(),
            standard(box.defaultButton()), standard(box.escapeButton()), false};
}

void ModalAnswerer::on_next_modal(std::function<void(QWidget*)> action)
{
    PendingAnswers& answers = pending();
    answers.actions.push_back(std::move(action));
    if (!answers.timer) {
        answers.timer = new QTimer(qApp);
        answers.timer->setInterval(10);
        QObject::connect(answers.timer, &QTimer::timeout, answers.timer, &answer_next);
        answers.timer->start();
    }
}

std::shared_ptr<SeenBox> ModalAnswerer::answer_box(QMessageBox::StandardButton button)
{
    auto seen = std::make_shared<SeenBox>();
    on_next_modal([seen, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        *seen = SeenBox::of(*box);
        QAbstractButton* target = button == QMessageBox::NoButton ? nullptr : box->button(button);
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            box->close();
    });
    return seen;
}

std::shared_ptr<SeenBox> ModalAnswerer::press_key_in_box(Qt::Key key)
{
    auto seen = std::make_shared<SeenBox>();
    on_next_modal([seen, key](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        *seen = SeenBox::of(*box);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !box->isAncestorOf(focused))
            focused = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(focused, key);
        seen->closed_by_key = !box->isVisible();
        // A key the box ignored must not leave the test waiting on it.
        if (box->isVisible())
            box->close();
    });
    return seen;
}

std::shared_ptr<SeenWindow> ModalAnswerer::watch_next_modal()
{
    auto seen = std::make_shared<SeenWindow>();
    on_next_modal([seen](QWidget* modal) {
        seen->shown = true;
        seen->class_name = QString::fromLatin1(modal->metaObject()->className());
        seen->title = modal->windowTitle();
        modal->close();
    });
    return seen;
}

void ModalAnswerer::close_all_modals()
{
    pending().actions.clear();
    PlainMessageBox::drop_next_answers();
    PlainMessageBox::take_unshown();
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QApplication::processEvents();
    }
}
