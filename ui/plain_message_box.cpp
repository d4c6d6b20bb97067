#include "ui/plain_message_box.h"

#include "store/shown_path.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBoundaryFinder>

#include <deque>

namespace {

// Qt breaks lines where Unicode allows, which in a path is inside folder
// names too (between Chinese characters, at spaces and hyphens, after "C:").
// Between the characters of a path a word joiner forbids a break, after each
// separator a zero-width space allows one.
constexpr QChar WORD_JOINER(0x2060);
constexpr QChar BREAK_CHANCE(0x200B);

// The box's own text, without the marks: what Ctrl+C copies and a screen
// reader reads.
class PathKeepingBox : public QMessageBox {
public:
    PathKeepingBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons, QWidget* parent)
        : QMessageBox(icon, title, PlainMessageBox::laid_out(text), buttons, parent)
        , given_text(text)
    {
        setTextFormat(Qt::PlainText);
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAccessibleName(text);
    }

protected:
    // As Qt copies a box on Windows, with the text as given.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString line = QStringLiteral("---------------------------\n");
        QString buttons_line;
        for (const QAbstractButton* button : this->buttons())
            buttons_line += button->text() + QStringLiteral("   ");
        QGuiApplication::clipboard()->setText(line + windowTitle() + QLatin1Char('\n') + line + given_text
                                              + QLatin1Char('\n') + line + buttons_line + QLatin1Char('\n') + line);
        event->accept();
    }

private:
    const QString given_text;
};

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
    PathKeepingBox box(icon, title, text, buttons, parent);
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

QString PlainMessageBox::text_of(const QMessageBox& box)
{
    QString text = box.text();
    text.remove(WORD_JOINER);
    text.remove(BREAK_CHANCE);
    return text;
}

QString PlainMessageBox::laid_out(const QString& text)
{
    QString laid_out;
    int done = 0;
    for (const ShownPathSpan& span : shown_paths_in(text)) {
        laid_out += text.mid(done, span.start - done);
        // Marks go between whole characters only, never inside a surrogate
        // pair or before a combining accent.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.constData() + span.start, span.length);
        int previous = 0;
        for (int next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
            laid_out += text.mid(span.start + previous, next - previous);
            if (next < span.length)
                laid_out += is_path_separator(text.at(span.start + next - 1)) ? BREAK_CHANCE : WORD_JOINER;
            previous = next;
        }
        done = span.start + span.length;
    }
    return laid_out + text.mid(done);
}
