#pragma once

#include <QMessageBox>
#include <QString>

// Message boxes whose text is shown exactly as given: names, notes and file
// paths come from the user and must never be read as markup.
class PlainMessageBox {
public:
    static void critical(QWidget* parent, const QString& text);
    static void warning(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& text);
};
