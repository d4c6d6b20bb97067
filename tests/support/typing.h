#pragma once

#include <QString>

class QWidget;

// Types `text` into `widget` key by key, as a keyboard or an input method
// would. Unlike QTest::keyClicks it takes any character, Chinese included.
void type_text(QWidget* widget, const QString& text);
