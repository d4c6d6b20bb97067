#include "store/restore_journal_json.h"

#include "store/file_list_json.h"

#include <cstdint>
#include <string>

namespace {

const char* const FROM_BACKUP = "backup";
const char* const FROM_PRE_RESTORE = "pre_restore";

bool is_text(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

QString text_of(const Json& object, const char* key)
{
    return QString::fromStdString(object[key].get_ref<const std::string&>());
}

std::optional<FolderId> folder_in(const Json& journal, const std::function<StoreError(const QString&)>& broken)
{
    const auto folder = journal.find("folder");
    if (folder == journal.end())
        return std::nullopt;
    const auto device = folder->find("device");
    const auto file = folder->find("file");
    if (!folder->is_object() || device == folder->end() || file == folder->end() || !device->is_number_unsigned()
        || !file->is_number_unsigned())
        throw broken(QStringLiteral("数据文件夹的标识不完整"));
    return FolderId{device->get<std::uint64_t>(), file->get<std::uint64_t>()};
}

} // namespace

QByteArray RestoreJournalJson::to_bytes(const Content& content)
{
    Json after = Json::array();
    for (const After& file : content.after) {
        Json element = FileListJson::entry(file.file);
        element["from"] = file.from_backup ? FROM_BACKUP : FROM_PRE_RESTORE;
        after.push_back(std::move(element));
    }
    Json journal = {{"program", "Kelvaro"}};
    if (content.folder)
        journal["folder"] = {{"device", content.folder->device}, {"file", content.folder->file}};
    journal["backup"] = content.backup.toStdString();
    journal["pre_restore"] = content.pre_restore.toStdString();
    journal["before"] = FileListJson::list(content.before);
    journal["after"] = std::move(after);
    return QByteArray::fromStdString(journal.dump(2)) + '\n';
}

RestoreJournalJson::Content RestoreJournalJson::parse(const QByteArray& bytes,
                                                      const std::function<StoreError(const QString& why)>& broken)
{
    const Json journal = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (journal.is_discarded() || !journal.is_object())
        throw broken(QStringLiteral("不是有效的 JSON 对象"));
    if (!is_text(journal, "backup") || !is_text(journal, "pre_restore") || journal.find("before") == journal.end()
        || journal.find("after") == journal.end())
        throw broken(QStringLiteral("缺少备份的位置或文件列表"));
    Content content;
    content.folder = folder_in(journal, broken);
    content.backup = text_of(journal, "backup");
    content.pre_restore = text_of(journal, "pre_restore");
    content.before = FileListJson::entries(journal["before"], QStringLiteral("恢复前的文件列表"), broken);
    const Json& after = journal["after"];
    const std::vector<FileEntry> after_files = FileListJson::entries(after, QStringLiteral("恢复后的文件列表"), broken);
    for (std::size_t i = 0; i < after_files.size(); ++i) {
        const auto from = after[i].find("from");
        const bool known = from != after[i].end() && from->is_string()
            && (*from == FROM_BACKUP || *from == FROM_PRE_RESTORE);
        if (!known)
            throw broken(QStringLiteral("恢复后的文件列表第 %1 项没有说明文件从哪个备份来").arg(i + 1));
        content.after.push_back({after_files[i], *from == FROM_BACKUP});
    }
    return content;
}
