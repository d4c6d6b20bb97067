#include "store/json_file.h"

#include "store/file_guard.h"
#include "store/json_layout.h"
#include "store/json_tree_builder.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QTextCodec>

namespace {

bool is_valid_utf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Line and column (both from 1, the column counted in characters) of a byte
// offset, for parse errors a person can find in an editor.
QPair<int, int> line_and_column(const QByteArray& bytes, int offset)
{
    int line = 1;
    int column = 1;
    const int end = qMin(offset, bytes.size());
    for (int i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

bool only_white_space(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// Far deeper than any data file needs. The JSON library copies, compares and
// writes nested values recursively, so a file nested many thousands deep
// would otherwise exhaust the stack.
constexpr int MAX_NESTING = 100;

// The offset of the first "[" or "{" nested deeper than MAX_NESTING, or -1.
// Brackets within strings do not count.
int too_deep_at(const QByteArray& bytes)
{
    int depth = 0;
    bool in_string = false;
    const char* const data = bytes.constData();
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = data[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_NESTING)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return -1;
}

[[noreturn]] void throw_too_deep(const QByteArray& content, const QString& path)
{
    const auto where = line_and_column(content, too_deep_at(content));
    throw StoreError(QStringLiteral("文件 “%1” 已损坏：第 %2 行第 %3 列起嵌套超过 %4 层")
                         .arg(shown_path(path))
                         .arg(where.first)
                         .arg(where.second)
                         .arg(MAX_NESTING));
}

// A file nested too deep is reported as such wherever else it is broken.
// The parser itself refuses every ill-formed UTF-8 sequence, so the separate
// check, a pass over the whole text, runs only on text it refused.
[[noreturn]] void throw_corrupt(const QByteArray& content, const QString& path, int offset)
{
    if (too_deep_at(content) >= 0)
        throw_too_deep(content, path);
    if (!is_valid_utf8(content))
        throw StoreError(QStringLiteral("文件 “%1” 已损坏：内容不是 UTF-8 文本").arg(shown_path(path)));
    if (offset < 0)
        throw StoreError(QStringLiteral("文件 “%1” 已损坏：不是有效的 JSON").arg(shown_path(path)));
    const auto where = line_and_column(content, offset);
    throw StoreError(QStringLiteral("文件 “%1” 已损坏：第 %2 行第 %3 列不是有效的 JSON")
                         .arg(shown_path(path))
                         .arg(where.first)
                         .arg(where.second));
}

} // namespace

namespace {

// The value in `raw` as the data files are read: a leading byte-order mark
// skipped, nothing for white space alone, a NUL byte, bad UTF-8, bad JSON or
// nesting beyond the limit refused with the place named.
std::optional<Json> parse_root(const QByteArray& raw, const QString& path, const MemberFilter& members)
{
    QByteArray content = raw;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (only_white_space(content))
        return std::nullopt;
    // JSON text never holds a raw NUL byte, and the library would take the
    // first one for the end of the text and drop whatever follows it.
    const int nul = content.indexOf('\0');
    if (nul >= 0)
        throw_corrupt(content, path, nul);
    Json root;
    try {
        JsonTreeBuilder builder(root, members, MAX_NESTING);
        Json::sax_parse(content.constBegin(), content.constEnd(), &builder);
    } catch (const JsonTreeBuilder::NestedTooDeep&) {
        throw_too_deep(content, path);
    } catch (const Json::parse_error& error) {
        // The library counts from 1 and points just past the offending byte.
        throw_corrupt(content, path, static_cast<int>(error.byte) - 1);
    } catch (const Json::exception&) {
        throw_corrupt(content, path, -1);
    }
    return root;
}

} // namespace

Json JsonFile::read_array(const QString& path, const ElementCheck& check, const MemberFilter& members)
{
    const std::optional<QByteArray> content = WholeFile::read_if_present(path);
    return content ? parse_array(*content, path, check, members) : Json::array();
}

Json JsonFile::parse_array(const QByteArray& raw, const QString& path, const ElementCheck& check,
                           const MemberFilter& members)
{
    std::optional<Json> parsed = parse_root(raw, path, members);
    if (!parsed)
        return Json::array();
    Json& root = *parsed;
    if (!root.is_array())
        throw StoreError(QStringLiteral("文件 “%1” 已损坏：内容应为一个列表（JSON 数组）").arg(shown_path(path)));
    for (std::size_t i = 0; i < root.size(); ++i) {
        const Json& element = root[i];
        QString problem;
        if (!element.is_object())
            problem = QStringLiteral("不是一个对象");
        else if (check)
            problem = check(element);
        if (!problem.isEmpty())
            throw StoreError(QStringLiteral("文件 “%1” 已损坏：第 %2 项%3").arg(shown_path(path)).arg(i + 1).arg(problem));
    }
    return std::move(root);
}

void JsonFile::write_array(const QString& path, const Json& array)
{
    WholeFile::write(path, JsonLayout::to_text(array));
}

std::optional<Json> JsonFile::read_value(const QString& path)
{
    const std::optional<QByteArray> content = WholeFile::read_if_present(path);
    return content ? parse_value(*content, path) : std::nullopt;
}

std::optional<Json> JsonFile::parse_value(const QByteArray& content, const QString& path)
{
    return parse_root(content, path, MemberFilter());
}

void JsonFile::write_value(const QString& path, const Json& value)
{
    WholeFile::write(path, JsonLayout::to_text(value));
}

Json JsonFile::update_array(const QString& path, const ElementCheck& check, const std::function<void(Json& array)>& change,
                            WhenChangedElsewhere when_changed)
{
    Json array;
    replace_in_rounds(path, when_changed, [&](const std::optional<QByteArray>& as_read) {
        array = as_read ? parse_array(*as_read, path, check) : Json::array();
        change(array);
        return std::optional<QByteArray>(JsonLayout::to_text(array));
    });
    return array;
}

void JsonFile::update_value(const QString& path, const std::function<std::optional<Json>(std::optional<Json> value)>& change,
                            WhenChangedElsewhere when_changed)
{
    replace_in_rounds(path, when_changed, [&](const std::optional<QByteArray>& as_read) -> std::optional<QByteArray> {
        const std::optional<Json> changed = change(as_read ? parse_value(*as_read, path) : std::nullopt);
        if (!changed)
            return std::nullopt;
        return JsonLayout::to_text(*changed);
    });
}

void JsonFile::replace_in_rounds(const QString& path, WhenChangedElsewhere when_changed,
                                 const std::function<std::optional<QByteArray>(const std::optional<QByteArray>& as_read)>& new_text)
{
    // The first round holds the file only for the check and the
    // replacement. A change made again holds it from the read on, so that
    // another Kelvaro saving in turn cannot come between; a file that changes
    // even so is written by a program that takes no locks, and is refused
    // after a few rounds.
    constexpr int ROUNDS = 4;
    for (int round = 0; round < ROUNDS; ++round) {
        std::optional<FileGuard> guard;
        if (round > 0)
            guard.emplace(path);
        const std::optional<QByteArray> as_read = WholeFile::read_if_present(path);
        const std::optional<QByteArray> text = new_text(as_read);
        if (!text)
            return;
        if (WholeFile::replace_if_unchanged(path, as_read, *text, guard ? &*guard : nullptr))
            return;
        if (when_changed == WhenChangedElsewhere::refuse)
            break;
    }
    throw_changed_elsewhere(path);
}

void JsonFile::throw_changed_elsewhere(const QString& path)
{
    throw StoreError(QStringLiteral("无法保存文件 “%1”：Kelvaro 读取它之后，它在别处被改动了（可能是另一个 Kelvaro 窗口"
                                    "或别的程序同时在写它）。为免覆盖那些改动，这次没有保存。请关闭别的窗口，"
                                    "重新打开后再试")
                         .arg(shown_path(path)));
}
