#include "store/json_layout.h"

#include <memory>

namespace {

// Lets the library write straight into the bytes that go to disk. Going
// through a std::string first copied the whole text once more, and that
// second large buffer made every save fault in fresh pages.
class ByteArrayOutput : public nlohmann::detail::output_adapter_protocol<char> {
public:
    explicit ByteArrayOutput(QByteArray& bytes)
        : bytes_(bytes)
    {
    }

    void write_character(char c) override { bytes_.append(c); }
    void write_characters(const char* s, std::size_t length) override
    {
        bytes_.append(s, static_cast<int>(length));
    }

private:
    QByteArray& bytes_;
};

} // namespace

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
    // The library's indented form already is the layout (what dump(2) writes);
    // strings never hold a raw line feed (it is escaped), so every '\n' in it
    // is a line break.
    QByteArray bytes;
    nlohmann::detail::serializer<Json> serializer(std::make_shared<ByteArrayOutput>(bytes), ' ',
                                                  Json::error_handler_t::replace);
    serializer.dump(value, true, false, 2);
    if (line_ending != "\n")
        bytes.replace('\n', line_ending);
    return bytes;
}
