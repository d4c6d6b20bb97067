// S6, the same-pages floor: the plain window over the given data directory,
// filled once, from process start to its first painted frame.
#include "first_paint_quit.h"
#include "plain_window.h"

#include <QApplication>
#include <QFont>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    PlainWindow window(QString::fromLocal8Bit(argv[1]));
    window.refresh();
    FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
