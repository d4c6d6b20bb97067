#include "import/import_swap.h"

#include "backup/backup_writer.h"
#include "backup/restore_journal.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>


namespace {

// The first data file that differs between the two sets, or empty.
QString first_difference(const std::vector<DataFile>& now, const std::vector<DataFile>& then)
{
    for (const DataFile& file : now) {
        const auto same = std::find_if(then.begin(), then.end(), [&file](const DataFile& other) {
            return other.name == file.name && other.bytes == file.bytes;
        });
        if (same == then.end())
            return file.name;
    }
    for (const DataFile& file : then) {
        const auto there = std::find_if(now.begin(), now.end(), [&file](const DataFile& other) { return other.name == file.name; });
        if (there == now.end())
            return file.name;
    }
    return QString();
}

} // namespace

Restore::Done ImportSwap::run(const std::vector<DataFile>& files, const std::vector<DataFile>& as_read,
                              const QString& data_dir)
{
    // Another program may have saved since the import read the folder: its
    // work would be lost under data made from the older files.
    const QString changed = first_difference(DataFiles::read_all(data_dir), as_read);
    if (!changed.isEmpty())
        throw StoreError(QStringLiteral("没有导入任何数据：数据文件 “%1” 在导入期间被改动过。请重新导入一次。")
                             .arg(shown_path(QDir(data_dir).filePath(changed))));
    QString staging;
    try {
        staging = BackupWriter::write(files, Restore::pre_restore_parent(data_dir), Restore::STAGING_SUFFIX);
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("没有导入任何数据：无法在数据文件夹旁边准备导入的数据。\n") + error.description());
    }
    try {
        const Restore::Done done = Restore::run(files, staging, data_dir, QStringList(), Restore::PRE_IMPORT_SUFFIX);
        // A journal left behind is marked done or set aside by now: nothing
        // will read the staged files again.
        Restore::remove_staging(staging);
        return done;
    } catch (const StoreError&) {
        // While a journal names it, the next start needs it to finish.
        if (!QFileInfo::exists(RestoreJournal::path_for(data_dir)))
            Restore::remove_staging(staging);
        throw;
    }
}
