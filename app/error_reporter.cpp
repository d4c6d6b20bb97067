#include "app/error_reporter.h"

#include <QMessageBox>

ErrorReporter::ErrorReporter(QWidget* parent)
    : parent_(parent)
{
}

void ErrorReporter::report(const QString& description)
{
    if (depth_ == 0) {
        show(description);
        return;
    }
    if (!pending_.contains(description))
        pending_.append(description);
}

void ErrorReporter::show(const QString& text)
{
    QMessageBox::critical(parent_, QStringLiteral("错误"), text);
}

ErrorReporter::Batch::Batch(ErrorReporter& reporter, const QString& prefix)
    : reporter_(reporter)
{
    if (reporter_.depth_++ == 0)
        reporter_.prefix_ = prefix;
}

ErrorReporter::Batch::~Batch()
{
    if (--reporter_.depth_ > 0 || reporter_.pending_.isEmpty())
        return;
    const QString text = reporter_.prefix_ + reporter_.pending_.join(QLatin1Char('\n'));
    reporter_.pending_.clear();
    reporter_.show(text);
}
