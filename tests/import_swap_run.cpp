// Puts the data files of a folder in place over a data folder through the
// import's swap, as the program does at the end of an import, for the test
// that kills it before each of its renames:
//   import_swap_run <data folder> <folder of the new data files>
#include "backup/data_files.h"
#include "import/import_swap.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    std::vector<DataFile> files;
    const QDir source(arguments[2]);
    for (const QString& name : source.entryList(QDir::Files, QDir::Name)) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        files.push_back({name, file.readAll()});
    }
    try {
        ImportSwap::run(files, DataFiles::read_all(arguments[1]), arguments[1]);
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s\n", error.description().toUtf8().constData());
        return 1;
    }
    return 0;
}
