#pragma once

#include <QString>

class QAbstractSpinBox;
class QLineEdit;
class QWidget;

// Types `text` into `widget` key by key, as a keyboard or an input method
// would. Unlike QTest::keyClicks it takes any character, Chinese included.
void type_text(QWidget* widget, const QString& text);

// Replaces a field's text the way a person does: select all, then type.
void retype(QLineEdit* input, const QString& text);

// Tabbing into a date or time field selects its first section; the digits
// then fill one section after the other.
void type_digits(QAbstractSpinBox* field, const QString& digits);
