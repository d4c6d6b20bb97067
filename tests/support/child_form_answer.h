#pragma once

#include <QDate>
#include <QString>

// Answers the next modal window as the child form, the way a person fills
// it in, and presses 保存: the name and the note are typed over what they
// held, a girl is chosen one entry down the gender box, and the birthday is
// set only when `birthday` is valid. Any other window is closed.
void answer_child_form(const QString& name, bool girl = false, const QDate& birthday = QDate(),
                       const QString& note = QString());
