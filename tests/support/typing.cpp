#include "support/typing.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTest>

void type_text(QWidget* widget, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A character outside the BMP is one key press of two code units.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key_text = text.mid(i, length);
        const QChar first = key_text.at(0);
        Qt::Key key = Qt::Key_unknown;
        if (first == QLatin1Char('\n'))
            key = Qt::Key_Return;
        else if (first == QLatin1Char('\t'))
            key = Qt::Key_Tab;
        QTest::sendKeyEvent(QTest::Click, widget, key, key_text, Qt::NoModifier);
        i += length - 1;
    }
}

void retype(QLineEdit* input, const QString& text)
{
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    type_text(input, text);
}

void type_digits(QAbstractSpinBox* field, const QString& digits)
{
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, digits);
}
