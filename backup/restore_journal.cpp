#include "backup/restore_journal.h"

#include "store/clock.h"
#include "store/date_formats.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#else
#include <cstdio>
#endif

namespace {

const QString DONE_MARK = QStringLiteral("kelvaro-恢复进度记录已完成.txt");
const QByteArray DONE_MARK_FIRST_LINE = "Kelvaro: the restore journal with this SHA-256 is done";

QByteArray sha256_of(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// "<stem>-<what>-yyyyMMdd-HHmmss.json" beside `path`, the first such name
// that nothing has.
QString free_name_beside(const QString& path, const QString& stem, const QString& what)
{
    const QDir folder = QFileInfo(path).dir();
    const QString name = stem + QLatin1Char('-') + what + QLatin1Char('-')
        + QLocale::c().toString(Clock::now(), NAME_STAMP_FORMAT);
    QString candidate = name + QStringLiteral(".json");
    for (int n = 2; RestoreJournal::present(folder.filePath(candidate)); ++n)
        candidate = name + QStringLiteral("-%1.json").arg(n);
    return folder.filePath(candidate);
}

// The journal's own name without ".json": "kelvaro-恢复进行中", or
// "<data folder>-恢复进行中" beside the folder.
QString stem_of(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

// Renames whatever stands at `path` (a link or a folder too, never what a
// link points to) to the free name `target`.
bool renamed(const QString& path, const QString& target)
{
#ifdef Q_OS_WIN
    return MoveFileExW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                       QDir::toNativeSeparators(target).toStdWString().c_str(), 0)
        != 0;
#else
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

} // namespace

const QString RestoreJournal::FILE_NAME = QStringLiteral("kelvaro-恢复进行中.json");

QString RestoreJournal::path_for(const QString& data_dir)
{
    return QDir(data_dir).filePath(FILE_NAME);
}

QString RestoreJournal::old_path_for(const QString& data_dir)
{
    const QFileInfo data(QDir(data_dir).absolutePath());
    return QDir(data.absolutePath()).filePath(data.fileName() + QStringLiteral("-恢复进行中.json"));
}

void RestoreJournal::write(const QString& data_dir) const
{
    WholeFile::write(path_for(data_dir), RestoreJournalJson::to_bytes(*this));
    // A mark of a journal done before names another text; it goes once this
    // journal has taken that one's place.
    drop_mark(data_dir);
}

RestoreJournal RestoreJournal::read(const QString& path)
{
    return parse(WholeFile::read(path), path);
}

RestoreJournal RestoreJournal::parse(const QByteArray& bytes, const QString& path)
{
    RestoreJournal journal;
    static_cast<RestoreJournalJson::Content&>(journal) = RestoreJournalJson::parse(bytes, [&path](const QString& why) {
        return StoreError(QStringLiteral("恢复进度记录 “%1” 已损坏（%2），无法读取").arg(shown_path(path), why));
    });
    return journal;
}

bool RestoreJournal::present(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

QString RestoreJournal::retire(const QString& path, const QString& data_dir)
{
    QByteArray bytes;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QString reason;
    for (const int pause : {0, 20, 50, 100, 200, 300, 300}) {
        QThread::msleep(static_cast<unsigned long>(pause));
        QFile file(path);
        if (file.remove() || !present(path)) {
            WholeFile::sync_folder(QFileInfo(path).absolutePath());
            drop_mark(data_dir);
            return QString();
        }
        reason = file.errorString();
    }
    const QString cannot = QStringLiteral("恢复进度记录 “%1” 无法删除（%2）").arg(shown_path(path), reason);
    const QString done_name = free_name_beside(path, stem_of(path), QStringLiteral("已完成"));
    if (renamed(path, done_name)) {
        WholeFile::sync_folder(QFileInfo(path).absolutePath());
        return cannot + QStringLiteral("，已改名为 “%1”，以后启动时不会再用它。可以在关闭 Kelvaro 后删除这个文件。")
                            .arg(shown_path(done_name));
    }
    const QString mark = QDir(data_dir).filePath(DONE_MARK);
    try {
        if (bytes.isEmpty())
            throw StoreError(QString());
        WholeFile::write(mark, DONE_MARK_FIRST_LINE + '\n' + sha256_of(bytes) + '\n');
    } catch (const StoreError&) {
        return cannot + QStringLiteral("，也无法把它标记为已完成。请在关闭 Kelvaro 后删除这个文件。");
    }
    return cannot + QStringLiteral("，已在 “%1” 中把它标记为已完成，以后启动时不会再用它。可以在关闭 Kelvaro 后删除这两个文件。")
                        .arg(shown_path(mark));
}

QString RestoreJournal::set_aside(const QString& path)
{
    const QString target = free_name_beside(path, stem_of(path), QStringLiteral("已停用"));
    if (!renamed(path, target))
        return QString();
    WholeFile::sync_folder(QFileInfo(path).absolutePath());
    return target;
}

bool RestoreJournal::marked_done(const QString& data_dir, const QByteArray& bytes)
{
    QFile mark(QDir(data_dir).filePath(DONE_MARK));
    if (!mark.open(QIODevice::ReadOnly))
        return false;
    return mark.read(4096) == DONE_MARK_FIRST_LINE + '\n' + sha256_of(bytes) + '\n';
}

void RestoreJournal::drop_mark(const QString& data_dir)
{
    const QString mark = QDir(data_dir).filePath(DONE_MARK);
    if (present(mark))
        QFile::remove(mark);
}
