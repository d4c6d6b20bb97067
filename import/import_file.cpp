#include "import/import_file.h"

#include "import/import_limits.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QFile>

QByteArray ImportFile::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法打开文件 “%1”：%2").arg(shown_path(path), file.errorString()));
    if (file.size() > ImportLimits::FILE_BYTES)
        throw StoreError(QStringLiteral("文件 “%1” 有 %2 MB，超过了导入能处理的 %3 MB")
                             .arg(shown_path(path))
                             .arg(file.size() / (1024 * 1024))
                             .arg(ImportLimits::FILE_BYTES / (1024 * 1024)));
    // At most one byte beyond the limit: a file that grows meanwhile, or a
    // device without a size, is refused rather than read on and on.
    const QByteArray bytes = file.read(ImportLimits::FILE_BYTES + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size())
        throw StoreError(QStringLiteral("无法完整读取文件 “%1”：%2").arg(shown_path(path), file.errorString()));
    return bytes;
}
