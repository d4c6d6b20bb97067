#include "ui/error_reporter.h"

#include "ui/plain_message_box.h"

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
    // A failure already told, perhaps behind a prefix such as "删除孩子失败: ",
    // is not told again.
    for (QString& told : pending_) {
        if (told.contains(description))
            return;
        if (description.contains(told)) {
            told = description;
            return;
        }
    }
    pending_.append(description);
}

void ErrorReporter::show(const QString& text)
{
    PlainMessageBox::critical(parent_, text);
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
