#include "ui/plain_message_box.h"

#include <deque>

namespace {

struct Seam {
    std::deque<QMessageBox::StandardButton> next_answers;
    QList<PlainMessageBox::Unshown> unshown;
};

Seam& seam()
{
    static Seam instance;
    return instance;
}

// What a box with `buttons` returns when it is closed rather than pressed.
QMessageBox::StandardButton closed_answer(QMessageBox::StandardButtons buttons)
{
    return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
}

QMessageBox::StandardButton run_box(QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons, QWidget* parent)
{
    Seam& answers = seam();
    if (!answers.next_answers.empty()) {
        QMessageBox::StandardButton answer = answers.next_answers.front();
        answers.next_answers.pop_front();
        if (!buttons.testFlag(answer))
            answer = closed_answer(buttons);
        answers.unshown.append({title, text, answer});
        return answer;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Every question asks before deleting or replacing data: Enter and Esc,
    // pressed out of habit, must both leave the data as it is.
    if (buttons.testFlag(QMessageBox::No)) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void PlainMessageBox::critical(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::Ok, parent);
}

void PlainMessageBox::warning(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Warning, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
}

void PlainMessageBox::information(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Information, QStringLiteral("成功"), text, QMessageBox::Ok, parent);
}

void PlainMessageBox::notice(QWidget* parent, const QString& text)
{
    run_box(QMessageBox::Information, QStringLiteral("提示"), text, QMessageBox::Ok, parent);
}

QMessageBox::StandardButton PlainMessageBox::question(QWidget* parent, const QString& text)
{
    return run_box(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No, parent);
}

void PlainMessageBox::set_next_answer(QMessageBox::StandardButton button)
{
    seam().next_answers.push_back(button);
}

QList<PlainMessageBox::Unshown> PlainMessageBox::take_unshown()
{
    QList<Unshown> taken;
    taken.swap(seam().unshown);
    return taken;
}

int PlainMessageBox::drop_next_answers()
{
    const int dropped = static_cast<int>(seam().next_answers.size());
    seam().next_answers.clear();
    return dropped;
}
