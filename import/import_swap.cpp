#include "import/import_swap.h"

#include "backup/backup_writer.h"
#include "backup/restore.h"
#include "backup/restore_journal.h"
#include "store/store_error.h"

#include <QDir>
#include <QFileInfo>

const QString ImportSwap::PRE_IMPORT_SUFFIX = QStringLiteral("-导入前");
const QString ImportSwap::STAGING_SUFFIX = QStringLiteral("-导入暂存");

QString ImportSwap::run(const std::vector<DataFile>& files, const QString& data_dir)
{
    QString staging;
    try {
        staging = BackupWriter::write(files, Restore::pre_restore_parent(data_dir), STAGING_SUFFIX);
    } catch (const StoreError& error) {
        throw StoreError(QStringLiteral("没有导入任何数据：无法在数据文件夹旁边准备导入的数据。\n") + error.description());
    }
    try {
        const QString saved = Restore::run(files, staging, data_dir, QStringList(), PRE_IMPORT_SUFFIX);
        QDir(staging).removeRecursively();
        return saved;
    } catch (const StoreError&) {
        // While a journal names it, the next start needs it to finish.
        if (!QFileInfo::exists(RestoreJournal::path_for(data_dir)))
            QDir(staging).removeRecursively();
        throw;
    }
}
