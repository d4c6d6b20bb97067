#include "backup/restore_journal.h"

#include "backup/data_files.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject entry_object(const BackupManifest::Entry& entry)
{
    return {{QStringLiteral("name"), entry.name},
            {QStringLiteral("size"), double(entry.size)},
            {QStringLiteral("sha256"), QString::fromLatin1(entry.sha256)}};
}

// The entry in `object`, or an empty name when it is not a proper one.
BackupManifest::Entry entry_in(const QJsonObject& object)
{
    BackupManifest::Entry entry;
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue size = object.value(QStringLiteral("size"));
    const QJsonValue sha256 = object.value(QStringLiteral("sha256"));
    if (!name.isString() || !DataFiles::is_data_file_name(name.toString()) || !size.isDouble() || size.toDouble() < 0
        || !sha256.isString() || sha256.toString().size() != 64)
        return entry;
    entry.name = name.toString();
    entry.size = qint64(size.toDouble());
    entry.sha256 = sha256.toString().toLatin1();
    return entry;
}

} // namespace

QString RestoreJournal::path_for(const QString& data_dir)
{
    const QFileInfo data(QDir(data_dir).absolutePath());
    return QDir(data.absolutePath()).filePath(data.fileName() + QStringLiteral("-恢复进行中.json"));
}

void RestoreJournal::write(const QString& data_dir) const
{
    QJsonArray before_list;
    for (const BackupManifest::Entry& entry : before)
        before_list.append(entry_object(entry));
    QJsonArray after_list;
    for (const After& file : after) {
        QJsonObject object = entry_object(file.file);
        object.insert(QStringLiteral("from"), file.from_backup ? QStringLiteral("backup") : QStringLiteral("pre_restore"));
        after_list.append(object);
    }
    const QJsonObject journal{{QStringLiteral("program"), QStringLiteral("Kelvaro")},
                              {QStringLiteral("backup"), backup},
                              {QStringLiteral("pre_restore"), pre_restore},
                              {QStringLiteral("before"), before_list},
                              {QStringLiteral("after"), after_list}};
    WholeFile::write(path_for(data_dir), QJsonDocument(journal).toJson());
}

RestoreJournal RestoreJournal::read(const QString& path)
{
    const QByteArray bytes = WholeFile::read(path);
    const StoreError broken(
        QStringLiteral("恢复进度记录 “%1” 已损坏，无法读取").arg(shown_path(path)));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.value(QStringLiteral("backup")).isString()
        || !object.value(QStringLiteral("pre_restore")).isString()
        || !object.value(QStringLiteral("before")).isArray() || !object.value(QStringLiteral("after")).isArray())
        throw broken;
    RestoreJournal journal;
    journal.backup = object.value(QStringLiteral("backup")).toString();
    journal.pre_restore = object.value(QStringLiteral("pre_restore")).toString();
    for (const QJsonValue& value : object.value(QStringLiteral("before")).toArray()) {
        BackupManifest::Entry entry = entry_in(value.toObject());
        if (entry.name.isEmpty())
            throw broken;
        journal.before.push_back(std::move(entry));
    }
    for (const QJsonValue& value : object.value(QStringLiteral("after")).toArray()) {
        const QString from = value.toObject().value(QStringLiteral("from")).toString();
        After file{entry_in(value.toObject()), from == QLatin1String("backup")};
        if (file.file.name.isEmpty() || (from != QLatin1String("backup") && from != QLatin1String("pre_restore")))
            throw broken;
        journal.after.push_back(std::move(file));
    }
    return journal;
}

bool RestoreJournal::remove(const QString& data_dir)
{
    const QString path = path_for(data_dir);
    return !QFileInfo::exists(path) || QFile::remove(path);
}
