#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

const QString QtTranslation::FILE_NAME = QStringLiteral("qtbase_zh_CN.qm");

QString QtTranslation::install(QCoreApplication& app, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(FILE_NAME);
        auto* translator = new QTranslator(&app);
        if (translator->load(path) && QCoreApplication::installTranslator(translator))
            return path;
        delete translator;
    }
    return QString();
}

QStringList QtTranslation::default_folders()
{
    return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
            QLibraryInfo::location(QLibraryInfo::TranslationsPath)};
}
