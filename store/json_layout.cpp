#include "store/json_layout.h"

#include <string>

QByteArray JsonLayout::platform_line_ending()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

QByteArray JsonLayout::to_text(const Json& value, const QByteArray& line_ending)
{
    // The library's indented form already is the layout. Strings never hold
    // a raw line feed (it is escaped), so every '\n' in it is a line break.
    // Texts hold valid UTF-8 only (the reader refuses anything else), so the
    // replacement character never actually appears.
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    QByteArray bytes(text.data(), static_cast<int>(text.size()));
    if (line_ending != "\n")
        bytes.replace('\n', line_ending);
    return bytes;
}
