#include "backup/data_damage.h"

#include "store/care_manager.h"
#include "store/child_manager.h"
#include "store/data_file_names.h"
#include "store/record_manager.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QDir>

QString DataDamage::of(const DataFile& file, const QString& path)
{
    try {
        if (is_care_file_name(file.name)) {
            CareManager::parse_care(file.bytes, path);
            return QString();
        }
        if (file.name != QLatin1String("children.json")) {
            RecordManager::parse_records(file.bytes, path);
            return QString();
        }
        for (const Child& child : ChildManager::parse_children(file.bytes, path)) {
            const QString id = child.id();
            if (!RecordManager::is_safe_child_id(id))
                return QStringLiteral("文件 “%1” 已损坏：孩子编号 “%2” 不能用作文件名")
                    .arg(shown_path(path), id);
        }
        return QString();
    } catch (const StoreError& error) {
        return error.description();
    }
}
