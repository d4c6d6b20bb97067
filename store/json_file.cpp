#include "store/json_file.h"

#include "store/data_file_entry.h"
#include "store/json_layout.h"
#include "store/store_error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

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

// Thrown from the parser's callback at the first "[" or "{" nested deeper
// than MAX_NESTING, so that the depth is checked as the file is read and a
// deep file costs no more than its first MAX_NESTING levels.
struct NestedTooDeep {
};

bool check_nesting(int depth, Json::parse_event_t event, const Json& /*parsed*/)
{
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    // `depth` counts the containers already open around this one.
    if (opens && depth >= MAX_NESTING)
        throw NestedTooDeep();
    return true;
}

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
// The parser itself refuses every ill-formed UTF-8 sequence, so the separate
// check, a pass over the whole text, runs only on text it refused.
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

// Far above any family's data (a thousand records take about a megabyte),
// and below the 2 GiB that one QByteArray can hold.
constexpr qint64 MAX_FILE_BYTES = qint64(256) * 1024 * 1024;

// The replacement QSaveFile makes belongs to whoever runs the program, and
// Qt copies only the old file's mode onto it. Run once from a root terminal,
// the program would otherwise hand the parent's files to root. When the old
// owner cannot be kept, nothing is saved.
void keep_owner(QSaveFile& file, const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    Q_UNUSED(path);
#else
    struct stat old {};
    if (::stat(QFile::encodeName(path).constData(), &old) != 0)
        return; // gone meanwhile: the new file is simply ours
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid())
        return;
    if (::fchown(file.handle(), old.st_uid, old.st_gid) == 0)
        return;
    file.cancelWriting();
    throw StoreError(QStringLiteral("无法保存文件 “%1”：它属于另一个用户或用户组，以当前用户保存会改变它的所有者。"
                                    "请用平时使用本程序的用户账户打开本程序")
                         .arg(shown(path)));
#endif
}

} // namespace

Json JsonFile::read_array(const QString& path, const ElementCheck& check, const MemberFilter& members)
{
    switch (DataFileEntry::look(path)) {
    case DataFileEntry::Kind::missing:
        return Json::array();
    case DataFileEntry::Kind::link:
        DataFileEntry::refuse_link(path);
    case DataFileEntry::Kind::other:
        throw StoreError(QStringLiteral("无法读取文件 “%1”：它不是普通文件").arg(shown(path)));
    case DataFileEntry::Kind::file:
        break;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法读取文件 “%1”：%2").arg(shown(path), reason_of(file)));
    const qint64 size = file.size();
    if (size > MAX_FILE_BYTES)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：它有 %2 MB，远远超过数据文件应有的大小（最多 %3 MB），"
                                        "可能不是本程序的数据文件")
                             .arg(shown(path))
                             .arg(size / (1024 * 1024))
                             .arg(MAX_FILE_BYTES / (1024 * 1024)));
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：%2").arg(shown(path), reason_of(file)));
    // A file that changed size while it was read, or one the system handed
    // over only in part, must never pass for the whole of it.
    if (content.size() != size)
        throw StoreError(QStringLiteral("无法读取文件 “%1”：没能完整读出（读到 %2 字节，文件有 %3 字节），请稍后再试")
                             .arg(shown(path))
                             .arg(content.size())
                             .arg(size));
    return parse_array(content, path, check, members);
}

Json JsonFile::parse_array(const QByteArray& raw, const QString& path, const ElementCheck& check,
                           const MemberFilter& members)
{
    QByteArray content = raw;
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    if (only_white_space(content))
        return Json::array();
    // JSON text never holds a raw NUL byte, and the library would take the
    // first one for the end of the text and drop whatever follows it.
    const int nul = content.indexOf('\0');
    if (nul >= 0)
        throw_corrupt(content, path, nul);
    Json root;
    try {
        root = Json::parse(content.constBegin(), content.constEnd(),
                           [&members](int depth, Json::parse_event_t event, Json& parsed) {
                               return check_nesting(depth, event, parsed) && members.keeps(depth, event, parsed);
                           });
    } catch (const NestedTooDeep&) {
        throw_too_deep(content, path);
    } catch (const Json::parse_error& error) {
        // The library counts from 1 and points just past the offending byte.
        throw_corrupt(content, path, static_cast<int>(error.byte) - 1);
    } catch (const Json::exception&) {
        throw_corrupt(content, path, -1);
    }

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
    // QSaveFile would write through a link to wherever it points.
    const DataFileEntry::Kind kind = DataFileEntry::look(path);
    if (kind == DataFileEntry::Kind::link)
        DataFileEntry::refuse_link(path);
    const QByteArray text = JsonLayout::to_text(array);
    QSaveFile file(path);
    // Unbuffered, so that a full disk fails write() itself: QSaveFile::commit()
    // overlooks a failed final flush and would put the cut-off file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw StoreError(QStringLiteral("无法保存文件 “%1”：%2").arg(shown(path), unwritable_reason(file)));
    if (kind == DataFileEntry::Kind::file)
        keep_owner(file, path);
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
