#include "store/manifest_json.h"

#include "store/file_list_json.h"

QByteArray ManifestJson::to_bytes(const std::vector<FileEntry>& files, const QString& created)
{
    const Json manifest = {
        {"program", "Kelvaro"}, {"created", created.toStdString()}, {"files", FileListJson::list(files)}};
    return QByteArray::fromStdString(manifest.dump(2)) + '\n';
}

std::vector<FileEntry> ManifestJson::parse(const QByteArray& bytes,
                                           const std::function<StoreError(const QString& why)>& broken)
{
    const Json manifest = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        throw broken(QStringLiteral("不是有效的 JSON 对象"));
    const auto listed = manifest.find("files");
    if (listed == manifest.end() || !listed->is_array())
        throw broken(QStringLiteral("缺少文件列表 “files”"));
    return FileListJson::entries(*listed, QString(), broken);
}
