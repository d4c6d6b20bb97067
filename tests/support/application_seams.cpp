// Linked into every test executable, and run as each one's application object
// is made: the program's choices that a test must not share with the user.
#include "file_menu/remembered_folders.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

void keep_tests_to_themselves()
{
    // Qt's own file dialog, which a test can answer, instead of the system's.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // Settings (the remembered folders) go to a folder of this run's own,
    // never into the user's.
    QStandardPaths::setTestModeEnabled(true);
    static QTemporaryDir settings;
    for (const QSettings::Format format : {QSettings::IniFormat, QSettings::NativeFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settings.path());
        QSettings::setPath(format, QSettings::SystemScope, settings.path());
    }
    RememberedFolders::forget_all();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(keep_tests_to_themselves)
