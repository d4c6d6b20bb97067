#include "backup/backup_folders.h"

#include "backup/backup_manifest.h"
#include "store/date_formats.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// What BackupWriter names a finished folder: the moment, the pre-restore
// suffix and a number when the name was taken. Unfinished folders end in
// "-未完成" and do not match.
const QRegularExpression& name_pattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Kelvaro备份-(\\d{8}-\\d{6})(-恢复前)?(?:-(\\d{1,9}))?$"));
    return pattern;
}

struct Found {
    QString path;
    QString moment;
    int number = 1;
};

} // namespace

QDateTime BackupFolders::moment_of(const QString& name)
{
    const QRegularExpressionMatch match = name_pattern().match(name);
    return match.hasMatch() ? QLocale::c().toDateTime(match.captured(1), NAME_STAMP_FORMAT) : QDateTime();
}

bool BackupFolders::is_pre_restore(const QString& name)
{
    const QRegularExpressionMatch match = name_pattern().match(name);
    return match.hasMatch() && !match.captured(2).isEmpty();
}

QStringList BackupFolders::in(const QString& folder)
{
    std::vector<Found> found;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QRegularExpressionMatch match = name_pattern().match(entry.fileName());
        if (!match.hasMatch() || !QFileInfo(QDir(entry.filePath()).filePath(BackupManifest::FILE_NAME)).isFile())
            continue;
        const int number = match.captured(3).isEmpty() ? 1 : match.captured(3).toInt();
        found.push_back({entry.filePath(), match.captured(1), number});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.moment != b.moment)
            return a.moment > b.moment;
        return a.number != b.number ? a.number > b.number : a.path > b.path;
    });
    QStringList paths;
    for (const Found& backup : found)
        paths.append(backup.path);
    return paths;
}
