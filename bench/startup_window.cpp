// S6, ours: the real main window over a data directory, from process start to
// its first painted frame. `--prepare DIR CHILDREN RECORDS` only writes data.
#include "bench_data.h"
#include "first_paint_quit.h"

#include "app/data_location.h"
#include "app/gl_integration.h"
#include "app/instance_lock.h"
#include "store/data_dir.h"
#include "ui/program_icon.h"
#include "app/main_window.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc == 5 && std::strcmp(argv[1], "--prepare") == 0) {
        BenchData::generate(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR | --prepare DATA_DIR CHILDREN RECORDS\n", argv[0]);
        return 2;
    }
    // What the program's own main does before its window, but for the signal.
    leave_out_unused_gl_integration();
    QApplication app(argc, argv);
    app.setWindowIcon(program_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
    if (!DataLocation::prepare(QString::fromLocal8Bit(argv[1])))
        return 1;
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    InstanceLock lock(DATA_DIR);
    if (lock.acquire() == InstanceLock::Outcome::held_elsewhere)
        return 1;
    MainWindow window;
    FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
