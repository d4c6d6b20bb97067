#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// Qt's own texts in Chinese: the context menu of every text field, the
// buttons of the boxes, the file and print dialogs. The program's own texts
// are Chinese already and need no translation.
class QtTranslation {
public:
    // Loads the first qtbase_zh_CN.qm in `folders` that reads as a
    // translation into `app` and returns its path; empty when there is none.
    // Without one Qt keeps its English texts: the program starts all the same
    // and says nothing.
    static QString install(QCoreApplication& app, const QStringList& folders = default_folders());

    // The "translations" folder beside the executable, which the installed
    // program carries, then Qt's own translations folder.
    static QStringList default_folders();

    static const QString FILE_NAME;
};
