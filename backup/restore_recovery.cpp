#include "backup/restore_recovery.h"

#include "backup/folder_replacement.h"
#include "backup/restore_journal.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

using Entries = std::vector<BackupManifest::Entry>;

const QString CUT_OFF = QStringLiteral("上次恢复备份时，Kelvaro 在替换数据文件的中途被关闭了（例如断电或程序被强行结束）。\n\n");

// Whether `files` are exactly the files `entries` list.
bool hold_exactly(const std::vector<DataFile>& files, const Entries& entries)
{
    if (files.size() != entries.size())
        return false;
    for (const BackupManifest::Entry& entry : entries) {
        bool found = false;
        for (const DataFile& file : files)
            found = found || (file.name == entry.name && BackupManifest::matches(entry, file.bytes));
        if (!found)
            return false;
    }
    return true;
}

// The bytes of `entry` from `folder`, when they are there and match it.
std::optional<DataFile> proven(const QString& folder, const BackupManifest::Entry& entry)
{
    try {
        QByteArray bytes = WholeFile::read(QDir(folder).filePath(entry.name));
        if (BackupManifest::matches(entry, bytes))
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
    for (const BackupManifest::Entry& entry : journal.before) {
        auto file = proven(journal.pre_restore, entry);
        if (!file)
            return std::nullopt;
        files.push_back(std::move(*file));
    }
    return files;
}

// Brings the folder to `target` and reads it back; whether it holds it now.
bool bring_to(const QString& data_dir, const std::vector<DataFile>& target, const Entries& entries)
{
    try {
        FolderReplacement(data_dir).apply(target, DataFiles::read_all(data_dir));
        return hold_exactly(DataFiles::read_all(data_dir), entries);
    } catch (const StoreError&) {
        return false;
    }
}

Entries entries_of(const std::vector<RestoreJournal::After>& after)
{
    Entries entries;
    for (const RestoreJournal::After& file : after)
        entries.push_back(file.file);
    return entries;
}

RestoreRecovery::Result done(const QString& data_dir, RestoreRecovery::Outcome outcome, const QString& message)
{
    const QString journal = RestoreJournal::path_for(data_dir);
    if (!RestoreJournal::remove(data_dir))
        return {outcome, message + QStringLiteral("\n\n恢复进度记录 “%1” 无法删除，请手动删除它。").arg(shown_path(journal))};
    return {outcome, message};
}

RestoreRecovery::Result finish_with(const QString& data_dir, const RestoreJournal& journal)
{
    const Entries after = entries_of(journal.after);
    const QString finished = CUT_OFF
        + QStringLiteral("现在已经把恢复做完：数据与备份 “%1” 中的一致。\n恢复前的数据保存在：\n%2")
              .arg(shown_path(journal.backup), shown_path(journal.pre_restore));
    std::vector<DataFile> current;
    try {
        current = DataFiles::read_all(data_dir);
    } catch (const StoreError&) {
    }
    if (hold_exactly(current, after))
        return done(data_dir, RestoreRecovery::Outcome::finished, finished);
    if (const auto target = after_state(journal); target && bring_to(data_dir, *target, after))
        return done(data_dir, RestoreRecovery::Outcome::finished, finished);
    if (const auto target = before_state(journal); target && bring_to(data_dir, *target, journal.before))
        return done(data_dir, RestoreRecovery::Outcome::rolled_back,
                    CUT_OFF
                        + QStringLiteral("备份 “%1” 已经无法完整读取，所以没有把恢复做完，而是把数据放回了恢复之前的样子，"
                                         "与 “%2” 中的一致。没有丢失任何数据。")
                              .arg(shown_path(journal.backup), shown_path(journal.pre_restore)));
    return {RestoreRecovery::Outcome::failed,
            CUT_OFF
                + QStringLiteral("现在既无法把恢复做完，也无法放回恢复之前的数据：备份 “%1” 和恢复前的备份 “%2” "
                                 "都无法完整读取，或数据文件夹 “%3” 无法写入。数据文件夹里可能一部分是备份中的文件，"
                                 "一部分是原来的文件。\n请先不要修改数据，检查这两个备份文件夹和数据文件夹；"
                                 "下次启动时 Kelvaro 会再试一次。")
                      .arg(shown_path(journal.backup), shown_path(journal.pre_restore), shown_path(data_dir))};
}

} // namespace

RestoreRecovery::Result RestoreRecovery::finish(const QString& data_dir)
{
    const QString path = RestoreJournal::path_for(data_dir);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    try {
        return finish_with(data_dir, RestoreJournal::read(path));
    } catch (const StoreError& error) {
        return {Outcome::failed,
                CUT_OFF
                    + QStringLiteral("%1，所以无法判断数据是否完整，数据没有改动。\n请检查数据；"
                                     "数据无误时可以删除这个文件。恢复前的数据在数据文件夹旁边名为 "
                                     "“Kelvaro备份-日期-时间-恢复前” 的文件夹里。")
                          .arg(error.description())};
    }
}
