// S6, ours: the real main window over 5 children x 50 records, from process
// start to its first painted frame. `--prepare DIR` only writes that data.
#include "bench_data.h"
#include "first_paint_quit.h"

#include "app/data_location.h"
#include "app/main_window.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--prepare") == 0) {
        BenchData::generate(QString::fromLocal8Bit(argv[2]), 5, 50);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR | --prepare DATA_DIR\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    if (!DataLocation::prepare(QString::fromLocal8Bit(argv[1])))
        return 1;
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    MainWindow window;
    FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
