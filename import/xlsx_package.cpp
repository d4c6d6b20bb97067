#include "import/xlsx_package.h"

#include "import/import_limits.h"
#include "store/shown_path.h"
#include "store/store_error.h"

#include <QBuffer>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace {

const QByteArray ZIP_MAGIC = QByteArrayLiteral("PK\x03\x04");
// An OLE compound file: what Excel and WPS save an encrypted workbook as, and
// the old .xls format.
const QByteArray OLE_MAGIC = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

} // namespace

XlsxPackage::XlsxPackage(const QByteArray& bytes, const QString& file)
    : file_(file)
    , bytes_(bytes)
    , buffer_(std::make_unique<QBuffer>(&bytes_))
{
    if (bytes.isEmpty())
        throw StoreError(QStringLiteral("文件 “%1” 是空的，没有可以导入的内容").arg(shown_path(file)));
    if (bytes.startsWith(OLE_MAGIC))
        throw StoreError(QStringLiteral("文件 “%1” 是加了密码的工作簿，或者是旧的 .xls 格式，无法读取。"
                                        "请在 Excel 或 WPS 中去掉密码，另存为 .xlsx 或 CSV 后再导入")
                             .arg(shown_path(file)));
    if (!bytes.startsWith(ZIP_MAGIC))
        throw StoreError(QStringLiteral("文件 “%1” 不是 .xlsx 工作簿，无法读取").arg(shown_path(file)));
    zip_ = std::make_unique<QuaZip>(buffer_.get());
    if (!zip_->open(QuaZip::mdUnzip))
        throw StoreError(QStringLiteral("文件 “%1” 已损坏（无法解开其中的压缩包），无法读取").arg(shown_path(file)));
}

XlsxPackage::~XlsxPackage()
{
    if (zip_)
        zip_->close();
}

std::optional<QByteArray> XlsxPackage::part(const QString& name) const
{
    if (!zip_->setCurrentFile(name, QuaZip::csInsensitive))
        return std::nullopt;
    QuaZipFileInfo64 info;
    if (!zip_->getCurrentFileInfo(&info))
        throw StoreError(QStringLiteral("文件 “%1” 已损坏（%2 无法读取），无法导入").arg(shown_path(file_), name));
    if (info.isEncrypted())
        throw StoreError(QStringLiteral("文件 “%1” 是加了密码的压缩包，无法读取。请去掉密码后再导入").arg(shown_path(file_)));
    QuaZipFile part(zip_.get());
    if (!part.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("文件 “%1” 已损坏（%2 无法解压），无法导入").arg(shown_path(file_), name));
    // The size in the zip's directory is what the package says, not what
    // it holds: the limit counts what is actually unpacked.
    QByteArray content;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 got = part.read(chunk, sizeof chunk);
        if (got < 0)
            throw StoreError(QStringLiteral("文件 “%1” 已损坏（%2 解压出错），无法导入").arg(shown_path(file_), name));
        if (got == 0)
            break;
        if (content.size() + got > ImportLimits::WORKBOOK_PART_BYTES)
            throw StoreError(QStringLiteral("文件 “%1” 中的 %2 解压后超过 %3 MB，无法导入")
                                 .arg(shown_path(file_), name)
                                 .arg(ImportLimits::WORKBOOK_PART_BYTES / (1024 * 1024)));
        content.append(chunk, static_cast<int>(got));
    }
    const bool intact = part.getZipError() == UNZ_OK;
    part.close();
    if (!intact || part.getZipError() != UNZ_OK)
        throw StoreError(QStringLiteral("文件 “%1” 已损坏（%2 的校验不对），无法导入").arg(shown_path(file_), name));
    return content;
}
