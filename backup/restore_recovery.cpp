#include "backup/restore_recovery.h"

#include "backup/backup_manifest.h"
#include "backup/folder_identity.h"
#include "backup/folder_replacement.h"
#include "backup/restore.h"
#include "backup/restore_journal.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <set>

#ifdef Q_OS_WIN
#include <windows.h>

#include <aclapi.h>

#include <string>
#include <vector>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using Entries = std::vector<FileEntry>;
using Outcome = RestoreRecovery::Outcome;
using Result = RestoreRecovery::Result;

const QString CUT_OFF = QStringLiteral("上次恢复备份时，Kelvaro 在替换数据文件的中途被关闭了（例如断电或程序被强行结束）。\n\n");

const FileEntry* entry_named(const Entries& entries, const QString& name)
{
    for (const FileEntry& entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

const DataFile* file_named(const std::vector<DataFile>& files, const QString& name)
{
    for (const DataFile& file : files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

// Whether a file's version (its bytes, or none) is the one `entry` lists
// (none: no such file).
bool is_version(const DataFile* file, const FileEntry* entry)
{
    if (!file || !entry)
        return !file && !entry;
    return entry->matches(file->bytes);
}

// Whether `files` are exactly the files `entries` list.
bool hold_exactly(const std::vector<DataFile>& files, const Entries& entries)
{
    if (files.size() != entries.size())
        return false;
    for (const FileEntry& entry : entries) {
        if (!is_version(file_named(files, entry.name), &entry))
            return false;
    }
    return true;
}

Entries entries_of(const std::vector<RestoreJournal::After>& after)
{
    Entries entries;
    for (const RestoreJournal::After& file : after)
        entries.push_back(file.file);
    return entries;
}

// The data files that are neither their version before the restore nor
// their version after it: changed since, so the restore is over.
QStringList changed_since(const std::vector<DataFile>& current, const Entries& before, const Entries& after)
{
    std::set<QString> names;
    for (const DataFile& file : current)
        names.insert(file.name);
    for (const FileEntry& entry : before)
        names.insert(entry.name);
    for (const FileEntry& entry : after)
        names.insert(entry.name);
    QStringList changed;
    for (const QString& name : names) {
        const DataFile* file = file_named(current, name);
        if (!is_version(file, entry_named(before, name)) && !is_version(file, entry_named(after, name)))
            changed.append(name);
    }
    changed.sort();
    return changed;
}

// The bytes of `entry` from `folder`, when they are there and match it.
std::optional<DataFile> proven(const QString& folder, const FileEntry& entry)
{
    try {
        QByteArray bytes = WholeFile::read(QDir(folder).filePath(entry.name));
        if (entry.matches(bytes))
            return DataFile{entry.name, std::move(bytes)};
    } catch (const StoreError&) {
    }
    return std::nullopt;
}

// Every file of the state after the restore, or nothing when one of them
// cannot be had whole.
std::optional<std::vector<DataFile>> after_state(const RestoreJournal& journal)
{
    std::vector<DataFile> files;
    for (const RestoreJournal::After& after : journal.after) {
        auto file = proven(after.from_backup ? journal.backup : journal.pre_restore, after.file);
        if (!file)
            return std::nullopt;
        files.push_back(std::move(*file));
    }
    return files;
}

std::optional<std::vector<DataFile>> before_state(const RestoreJournal& journal)
{
    std::vector<DataFile> files;
    for (const FileEntry& entry : journal.before) {
        auto file = proven(journal.pre_restore, entry);
        if (!file)
            return std::nullopt;
        files.push_back(std::move(*file));
    }
    return files;
}

// Whether a backup folder is there to be named to the parent.
bool is_there(const QString& backup)
{
    return !backup.isEmpty() && QFileInfo(QDir(backup).filePath(BackupManifest::FILE_NAME)).isFile();
}

// Names the backup and the pre-restore backup only when they are there.
QString finished_text(const RestoreJournal& journal, bool before_proven)
{
    const QString backup = is_there(journal.backup)
        ? QStringLiteral("备份 “%1” 中的").arg(shown_path(journal.backup))
        : QStringLiteral("要恢复的备份");
    const QString before = before_proven
        ? QStringLiteral("\n恢复前的数据保存在：\n%1").arg(shown_path(journal.pre_restore))
        : QString();
    return QStringLiteral("现在已经把恢复做完：数据与%1一致。%2").arg(backup, before);
}

// Brings the folder to `target` and reads it back; whether it holds it now.
bool bring_to(const QString& data_dir, const std::vector<DataFile>& target, const Entries& entries)
{
    try {
        FolderReplacement replacement(data_dir);
        replacement.apply(target, DataFiles::read_all(data_dir));
        replacement.sync();
        return hold_exactly(DataFiles::read_all(data_dir), entries);
    } catch (const StoreError&) {
        return false;
    }
}

// Why the journal at `path` is not to be believed at all, or an empty text:
// it must be a plain file of the account this program runs as.
QString why_not_believed(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo entry(path);
    if (entry.isSymLink() || entry.isJunction() || !entry.isFile())
        return QStringLiteral("它不是普通文件");
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QString(); // a file system without owners, such as FAT on a USB stick
    QString why;
    HANDLE token = nullptr;
    if (owner && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<char> buffer(size);
        if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)
            && !EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, owner))
            why = QStringLiteral("它不属于当前的用户账户");
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return why;
#else
    struct stat entry {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) != 0 || !S_ISREG(entry.st_mode))
        return QStringLiteral("它不是普通文件");
    if (entry.st_uid != ::geteuid())
        return QStringLiteral("它不属于当前的用户账户");
    return QString();
#endif
}

class Recovery {
public:
    Recovery(QString data_dir, QString path)
        : data_dir_(std::move(data_dir))
        , path_(std::move(path))
    {
    }

    Result run(bool older_version);

private:
    Result not_proven(const QString& why, const QString& copies = QString()) const;
    Result done(Outcome outcome, const QString& message) const;
    Result finish(const RestoreJournal& journal) const;
    QString copies_of(const RestoreJournal& journal, bool before_proven) const;

    const QString data_dir_;
    const QString path_;
};

// The same words for an import, which the next start finishes or undoes
// through the same journal: its "backup" is the staged data of the import.
QString as_import(QString message)
{
    const std::pair<const char*, const char*> words[] = {
        {"上次恢复备份时", "上次导入记录时"}, {"把恢复做完", "把导入做完"}, {"要恢复的备份", "要导入的数据"},
        {"恢复前的数据", "导入前的数据"}, {"恢复之前", "导入之前"}, {"恢复之后", "导入之后"}};
    for (const auto& [restore, import] : words)
        message.replace(QString::fromUtf8(restore), QString::fromUtf8(import));
    return message;
}

Result Recovery::run(bool older_version)
{
    const QString why = why_not_believed(path_);
    if (!why.isEmpty())
        return not_proven(why);
    QByteArray bytes;
    RestoreJournal journal;
    try {
        bytes = WholeFile::read(path_);
        if (!older_version && RestoreJournal::marked_done(data_dir_, bytes)) {
            // Done, and the parent was told then that it could not be removed.
            RestoreJournal::retire(path_, data_dir_);
            return {};
        }
        journal = RestoreJournal::parse(bytes, path_);
    } catch (const StoreError& error) {
        return not_proven(error.description());
    }
    if (journal.before.empty() && journal.after.empty())
        return not_proven(QStringLiteral("它没有列出任何数据文件"));
    if (!older_version && !journal.folder)
        return not_proven(QStringLiteral("它没有记下是哪个数据文件夹的"));
    // This account's own journal may name the folder as it was before the
    // disk was mounted again (a USB stick on Linux gets new inodes): where the
    // backups are, when they are there, may help.
    if (!older_version && FolderIdentity::of(data_dir_) != journal.folder)
        return not_proven(QStringLiteral("它记下的是另一个数据文件夹"), copies_of(journal, before_state(journal).has_value()));
    if (!Restore::is_import(journal.pre_restore))
        return finish(journal);
    Result result = finish(journal);
    result.message = as_import(result.message);
    // The import's staged data is needed no more once the folder holds one
    // whole state again.
    if (result.outcome == Outcome::finished || result.outcome == Outcome::rolled_back)
        Restore::remove_staging(journal.backup);
    return result;
}

Result Recovery::finish(const RestoreJournal& journal) const
{
    const Entries after = entries_of(journal.after);
    std::vector<DataFile> current;
    try {
        current = DataFiles::read_all(data_dir_);
    } catch (const StoreError& error) {
        return {Outcome::failed,
                CUT_OFF + QStringLiteral("现在无法读取数据文件夹，所以没有改动任何数据：%1\n下次启动时 Kelvaro 会再试一次。")
                              .arg(error.description())};
    }
    const std::optional<std::vector<DataFile>> before = before_state(journal);
    const QStringList changed = changed_since(current, journal.before, after);
    if (!changed.isEmpty())
        return not_proven(QStringLiteral("数据文件 %1 既不是恢复之前的样子，也不是恢复之后的样子（例如恢复之后又保存了新的记录）")
                              .arg(changed.join(QStringLiteral("、"))),
                          copies_of(journal, before.has_value()));
    if (hold_exactly(current, after))
        return done(Outcome::finished, finished_text(journal, before.has_value()));
    if (!before) {
        if (hold_exactly(current, journal.before))
            return done(Outcome::rolled_back, QStringLiteral("还没有替换任何数据文件，数据仍是恢复之前的样子，没有改动。"));
        return not_proven(QStringLiteral("它记下的恢复前的备份已经不在了，或者与记录不符，无法证明能把数据放回原样"),
                          copies_of(journal, false));
    }
    if (const auto target = after_state(journal); target && bring_to(data_dir_, *target, after))
        return done(Outcome::finished, finished_text(journal, true));
    if (bring_to(data_dir_, *before, journal.before))
        return done(Outcome::rolled_back,
                    QStringLiteral("要恢复的备份已经找不到或无法完整读取，所以没有把恢复做完，而是把数据放回了恢复之前的样子，"
                                   "与 “%1” 中的一致。没有丢失任何数据。")
                        .arg(shown_path(journal.pre_restore)));
    return {Outcome::failed,
            CUT_OFF
                + QStringLiteral("现在既无法把恢复做完，也无法放回恢复之前的数据：数据文件夹 “%1” 无法写入。"
                                 "数据文件夹里可能一部分是备份中的文件，一部分是原来的文件。\n"
                                 "恢复前的数据保存在：\n%2\n请先不要修改数据；下次启动时 Kelvaro 会再试一次。")
                      .arg(shown_path(data_dir_), shown_path(journal.pre_restore))};
}

// Where the two backups are, for a parent who wants to choose for
// themselves; only those that are there.
QString Recovery::copies_of(const RestoreJournal& journal, bool before_proven) const
{
    QString text;
    if (before_proven)
        text += QStringLiteral("\n恢复前的数据保存在：\n%1").arg(shown_path(journal.pre_restore));
    if (is_there(journal.backup))
        text += QStringLiteral("\n要恢复的备份在：\n%1").arg(shown_path(journal.backup));
    return text;
}

Result Recovery::done(Outcome outcome, const QString& message) const
{
    const QString left = RestoreJournal::retire(path_, data_dir_);
    return {outcome, CUT_OFF + message + (left.isEmpty() ? QString() : QStringLiteral("\n\n但是") + left), !left.isEmpty()};
}

Result Recovery::not_proven(const QString& why, const QString& copies) const
{
    const QString aside = RestoreJournal::set_aside(path_);
    const QString where = aside.isEmpty()
        ? QStringLiteral("这个文件无法改名，请在关闭 Kelvaro 后删除它。")
        : QStringLiteral("它已改名为 “%1”，以后不会再被当作恢复进度记录。").arg(shown_path(aside));
    const QString copies_text = copies.isEmpty()
        ? QString()
        : QStringLiteral("\n\n需要时，可以用“文件 → 恢复备份…”选中下面的备份：") + copies;
    return {Outcome::not_proven,
            QStringLiteral("发现了恢复备份时留下的进度记录 “%1”，但%2，所以 Kelvaro 没有按它改动任何数据。\n%3%4")
                .arg(shown_path(path_), why, where, copies_text)};
}

} // namespace

RestoreRecovery::Result RestoreRecovery::finish(const QString& data_dir)
{
    const QString inside = RestoreJournal::path_for(data_dir);
    if (RestoreJournal::present(inside))
        return Recovery(data_dir, inside).run(false);
    const QString beside = RestoreJournal::old_path_for(data_dir);
    if (RestoreJournal::present(beside))
        return Recovery(data_dir, beside).run(true);
    return {};
}
