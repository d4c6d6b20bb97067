#include "store/stored_text.h"

#include <QTextCodec>

QString stored_text(const std::string& utf8)
{
    if (utf8.compare(0, 3, "\xEF\xBB\xBF") != 0)
        return QString::fromStdString(utf8);
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForMib(106)->toUnicode(utf8.data(), static_cast<int>(utf8.size()), &state);
}
