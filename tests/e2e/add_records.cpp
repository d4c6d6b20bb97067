// A second program saving the same data: adds records to one child's file
// as fast as it can, so that a test can run two of these at once. Both wait
// for a file to appear before the first save, so that they start together.
//
//   add_records DATA_DIR CHILD_ID COUNT LABEL START_FILE
//
// Prints one line a record: "saved LABEL-N" or "refused LABEL-N: why".
#include "store/data_dir.h"
#include "store/record_manager.h"
#include "store/store_error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DATA_DIR CHILD_ID COUNT LABEL START_FILE\n", argv[0]);
        return 2;
    }
    DATA_DIR = QString::fromLocal8Bit(argv[1]);
    const QString child_id = QString::fromLocal8Bit(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    const QString label = QString::fromLocal8Bit(argv[4]);
    while (!QFileInfo::exists(QString::fromLocal8Bit(argv[5])))
        QThread::usleep(200);
    for (int i = 0; i < count; ++i) {
        const QString notes = QStringLiteral("%1-%2").arg(label).arg(i);
        Record record;
        record.set("notes", notes);
        try {
            RecordManager::add_record(child_id, record);
            std::printf("saved %s\n", notes.toUtf8().constData());
        } catch (const StoreError& error) {
            std::printf("refused %s: %s\n", notes.toUtf8().constData(), error.description().toUtf8().constData());
        }
    }
    return 0;
}
