#include "file_menu/remembered_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

// An INI file on every system (~/.config/Kelvaro, %APPDATA%\Kelvaro), rather
// than the Windows registry: one place a parent or a test can find and clear.
std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kelvaro"),
                                       QStringLiteral("Kelvaro"));
}

QString key_of(RememberedFolders::Purpose purpose)
{
    switch (purpose) {
    case RememberedFolders::Purpose::export_file:
        return QStringLiteral("folders/export");
    case RememberedFolders::Purpose::backup:
        return QStringLiteral("folders/backup");
    case RememberedFolders::Purpose::import_file:
        return QStringLiteral("folders/import");
    case RememberedFolders::Purpose::restore:
        break;
    }
    return QStringLiteral("folders/restore");
}

QString documents_or_home()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() || !QFileInfo(documents).isDir() ? QDir::homePath() : documents;
}

} // namespace

QString RememberedFolders::start(Purpose purpose)
{
    const QString folder = settings()->value(key_of(purpose)).toString();
    // A USB stick taken out, a folder removed: start somewhere that exists.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : documents_or_home();
}

void RememberedFolders::remember(Purpose purpose, const QString& folder)
{
    if (folder.isEmpty())
        return;
    const auto kept = settings();
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    kept->setValue(key_of(purpose), cleaned);
    if (purpose == Purpose::backup)
        kept->setValue(key_of(Purpose::restore), cleaned);
}

void RememberedFolders::forget_all()
{
    settings()->clear();
}
