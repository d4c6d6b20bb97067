#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Tells the user about failures in the "错误" box. Within one user action the
// same file can fail in several refreshes; a Batch gathers them into one box.
class ErrorReporter {
public:
    explicit ErrorReporter(QWidget* parent);

    void report(const QString& description);

    // While a Batch lives, reports are collected (each distinct text once) and
    // shown together, after `prefix`, when the outermost Batch ends.
    class Batch {
    public:
        explicit Batch(ErrorReporter& reporter, const QString& prefix = QString());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ErrorReporter& reporter_;
    };

private:
    void show(const QString& text);

    QWidget* const parent_;
    int depth_ = 0;
    QString prefix_;
    QStringList pending_;
};
