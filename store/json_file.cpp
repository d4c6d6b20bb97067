#include "store/json_file.h"

#include "store/json_layout.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <utility>
#include <vector>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString reason_of(const QFileDevice& file)
{
    QString reason;
    switch (file.error()) {
    case QFileDevice::PermissionsError:
        reason = QStringLiteral("没有权限");
        break;
    case QFileDevice::ResourceError:
        reason = QStringLiteral("磁盘空间不足或系统资源不足");
        break;
    case QFileDevice::WriteError:
        reason = QStringLiteral("写入出错，磁盘可能已满");
        break;
    case QFileDevice::ReadError:
        reason = QStringLiteral("读取出错");
        break;
    default:
        reason = QStringLiteral("无法访问");
        break;
    }
    const QString detail = file.errorString();
    return detail.isEmpty() ? reason : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

// Opening for a save creates a temporary file beside the target, so when it
// fails the file or its folder cannot be written to; Qt calls that a write
// error, which must not read as a full disk.
QString unwritable_reason(const QFileDevice& file)
{
    const QString reason = QStringLiteral("文件或其所在的文件夹不可写入（可能是只读的，或没有权限）");
    const QString detail = file.errorString();
    return detail.isEmpty() ? reason : reason + QStringLiteral("（") + detail + QStringLiteral("）");
}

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

// Builds the parsed value as the library's own parser does (a repeated key
// keeps its first place and takes the last value), but each object reserves
// room for as many members as the object finished before it, since the
// objects of a data file all look alike: that spares a quarter of every read.
// The first "[" or "{" nested deeper than MAX_NESTING stops the parse, so the
// depth costs nothing to check either.
class DataFileBuilder {
public:
    explicit DataFileBuilder(Json& root)
        : root_(root)
    {
    }

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return put(value); }
    bool string(Json::string_t& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(std::move(value)); }
    bool key(Json::string_t& name)
    {
        member_ = &(*open_.back())[name];
        return true;
    }
    bool start_object(std::size_t /*size*/) { return open(Json::value_t::object); }
    bool end_object()
    {
        last_object_size_ = open_.back()->size();
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t /*size*/) { return open(Json::value_t::array); }
    bool end_array()
    {
        open_.pop_back();
        return true;
    }

    template <typename Exception>
    bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& error)
    {
        throw error;
    }

    bool too_deep() const { return too_deep_; }

private:
    // Places a new value: as the root, at the end of the open array, or as the
    // member just named.
    template <typename Value>
    Json* add(Value&& value)
    {
        if (open_.empty()) {
            root_ = Json(std::forward<Value>(value));
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *member_ = Json(std::forward<Value>(value));
        return member_;
    }

    template <typename Value>
    bool put(Value&& value)
    {
        add(std::forward<Value>(value));
        return true;
    }

    bool open(Json::value_t type)
    {
        too_deep_ = open_.size() >= static_cast<std::size_t>(MAX_NESTING);
        if (too_deep_)
            return false;
        Json* container = add(type);
        if (type == Json::value_t::object)
            container->get_ref<Json::object_t&>().reserve(last_object_size_);
        open_.push_back(container);
        return true;
    }

    Json& root_;
    std::vector<Json*> open_;
    Json* member_ = nullptr;
    std::size_t last_object_size_ = 0;
    bool too_deep_ = false;
};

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
                         .arg(shown(path))
                         .arg(where.first)
                         .arg(where.second)
                         .arg(MAX_NESTING));
}

// A file nested too deep is reported as such wherever else it is broken.
// The parser itself refuses every ill-formed UTF-8 sequence, so only text it
// refused needs that separate check, which would otherwise cost a tenth of
// every read.
[[noreturn]] void throw_corrupt(const QByteArray& content, const QString& path, int offset)
{
    if (too_deep_at(content) >= 0)
        throw_too_deep(content, path);
    if (!is_valid_utf8(content))
        throw StoreError(QStringLiteral("文件 “%1” 已损坏：内容不是 UTF-8 文本").arg(shown(path)));
    if (offset < 0)
        throw StoreError(QStringLiteral("文件 “%1” 已损坏：不是有效的 JSON").arg(shown(path)));
    const auto where = line_and_column(content, offset);
    throw StoreError(QStringLiteral("文件 “%1” 已损坏：第 %2 行第 %3 列不是有效的 JSON")
                         .arg(shown(path))
                         .arg(where.first)
                         .arg(where.second));
}

} // namespace

Json JsonFile::read_array(const QString& path, const ElementCheck& check)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Json::array();
    if (!info.isFile())
        throw StoreError(QStringLiteral("无法读取文件 “%1”：它不是普通文件").arg(shown(path)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法读取文件 “%1”：%2").arg(shown(path), reason_of(file)));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：%2").arg(shown(path), reason_of(file)));
    return parse_array(content, path, check);
}

Json JsonFile::parse_array(const QByteArray& raw, const QString& path, const ElementCheck& check)
{
    QByteArray content = raw;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (only_white_space(content))
        return Json::array();
    Json root;
    bool too_deep = false;
    try {
        DataFileBuilder builder(root);
        Json::sax_parse(content.constBegin(), content.constEnd(), &builder);
        too_deep = builder.too_deep();
    } catch (const Json::parse_error& error) {
        // The library counts from 1 and points just past the offending byte.
        throw_corrupt(content, path, static_cast<int>(error.byte) - 1);
    } catch (const Json::exception&) {
        throw_corrupt(content, path, -1);
    }
    if (too_deep)
        throw_too_deep(content, path);

    if (!root.is_array())
        throw StoreError(QStringLiteral("文件 “%1” 已损坏：内容应为一个列表（JSON 数组）").arg(shown(path)));
    for (std::size_t i = 0; i < root.size(); ++i) {
        const Json& element = root[i];
        QString problem;
        if (!element.is_object())
            problem = QStringLiteral("不是一个对象");
        else if (check)
            problem = check(element);
        if (!problem.isEmpty())
            throw StoreError(QStringLiteral("文件 “%1” 已损坏：第 %2 项%3").arg(shown(path)).arg(i + 1).arg(problem));
    }
    return root;
}

void JsonFile::write_array(const QString& path, const Json& array)
{
    const QByteArray text = JsonLayout::to_text(array);
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails write() itself: QSaveFile::commit()
    // overlooks a failed final flush and would put the cut-off file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown(path), unwritable_reason(file)));
    if (file.write(text) != text.size()) {
        // A write cut short by a full disk or a size limit sets no error code.
        const QString reason =
            file.error() == QFileDevice::NoError ? QStringLiteral("写入出错，磁盘可能已满") : reason_of(file);
        file.cancelWriting();
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown(path), reason));
    }
    if (!file.commit())
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown(path), reason_of(file)));
}
