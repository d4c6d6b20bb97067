#include "import/text_encoding.h"

#include "store/shown_path.h"
#include "store/store_error.h"

#include <QTextCodec>

#include <optional>

namespace {

const QByteArray UTF8_BOM = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray UTF16LE_BOM = QByteArrayLiteral("\xFF\xFE");
const QByteArray UTF16BE_BOM = QByteArrayLiteral("\xFE\xFF");

// The text, or nothing when a byte sequence does not belong to the codec.
// Qt's GB18030 decoder puts U+FFFD in place of what it cannot read without
// counting it, so a replacement character that the bytes do not spell out
// counts too.
std::optional<QString> strictly(const char* codec_name, const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName(codec_name);
    if (!codec)
        return std::nullopt;
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    QString text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return std::nullopt;
    // Nor does its UTF-16 decoder count a surrogate without its pair.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return std::nullopt;
    }
    if (text.contains(QChar::ReplacementCharacter)) {
        QTextCodec::ConverterState back(QTextCodec::IgnoreHeader);
        const QByteArray spelled = codec->fromUnicode(QString(QChar::ReplacementCharacter).constData(), 1, &back);
        if (text.count(QChar::ReplacementCharacter) != bytes.count(spelled))
            return std::nullopt;
    }
    return text;
}

// The line holding the first byte that is not UTF-8, for the message.
int first_bad_line(const QByteArray& bytes)
{
    int line = 1;
    int i = 0;
    const int size = bytes.size();
    while (i < size) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > size)
            return line;
        for (int k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return line;
        }
        if (byte == '\n')
            ++line;
        i += length;
    }
    return line;
}

} // namespace

TextEncoding::Decoded TextEncoding::decode(const QByteArray& bytes, const QString& file)
{
    if (bytes.startsWith(UTF8_BOM)) {
        if (auto text = strictly("UTF-8", bytes.mid(UTF8_BOM.size())))
            return {*text, QStringLiteral("UTF-8（带 BOM）")};
        throw StoreError(QStringLiteral("文件 “%1” 以 UTF-8 标记开头，但第 %2 行有不属于 UTF-8 的字节，无法读取")
                             .arg(shown_path(file))
                             .arg(first_bad_line(bytes.mid(UTF8_BOM.size()))));
    }
    if (bytes.startsWith(UTF16LE_BOM) || bytes.startsWith(UTF16BE_BOM)) {
        const char* codec = bytes.startsWith(UTF16LE_BOM) ? "UTF-16LE" : "UTF-16BE";
        if (auto text = strictly(codec, bytes.mid(2)))
            return {*text, QStringLiteral("UTF-16")};
        throw StoreError(QStringLiteral("文件 “%1” 以 UTF-16 标记开头，但内容不是完整的 UTF-16 文字，无法读取")
                             .arg(shown_path(file)));
    }
    if (auto text = strictly("UTF-8", bytes))
        return {*text, QStringLiteral("UTF-8")};
    // Not UTF-8: what Chinese Windows writes. GB18030 reads every GBK and
    // GB2312 file the same way.
    if (auto text = strictly("GB18030", bytes))
        return {*text, QStringLiteral("GB18030（GBK）")};
    throw StoreError(QStringLiteral("无法识别文件 “%1” 的文字编码：第 %2 行起既不是 UTF-8，也不是 GB18030/GBK。"
                                    "请在表格软件中把它另存为“CSV UTF-8”后再导入")
                         .arg(shown_path(file))
                         .arg(first_bad_line(bytes)));
}
