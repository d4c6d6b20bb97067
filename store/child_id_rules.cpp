#include "store/child_id_rules.h"

#include "store/data_file_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

bool is_forbidden_character(QChar c)
{
    static const QString forbidden = QStringLiteral("/\\:<>\"|?*");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c);
}

// Windows treats these as devices whatever follows the first dot.
bool is_device_name(const QString& child_id)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(child_id).hasMatch();
}

} // namespace

bool child_id_can_name_a_file(const QString& child_id)
{
    if (child_id.isEmpty() || child_id.contains(QLatin1String("..")))
        return false;
    if (std::any_of(child_id.begin(), child_id.end(), is_forbidden_character))
        return false;
    const QChar last = child_id.back();
    if (last == QLatin1Char('.') || last == QLatin1Char(' '))
        return false;
    return !is_device_name(child_id);
}

bool file_taken(const QString& path)
{
    const QFileInfo info(path);
#ifdef Q_OS_WIN
    const QString name = info.fileName();
    const QStringList entries =
        info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(entries.begin(), entries.end(), [&name](const QString& entry) {
        return entry.compare(name, Qt::CaseInsensitive) == 0;
    });
#else
    // A dangling link counts as taken too, and a failure to look is an error.
    return DataFileEntry::look(path) != DataFileEntry::Kind::missing;
#endif
}
