// S6, the floor: a main window with five empty tab pages, the same font and
// the same theme, from process start to its first painted frame.
#include "first_paint_quit.h"

#include "ui/style_sheet.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("👁️ 视力检查记录表"));
    window.setMinimumSize(1000, 700);
    window.setStyleSheet(STYLE_SHEET);
    auto* tabs = new QTabWidget;
    for (const char* title : {"首页", "孩子管理", "录入数据", "历史记录", "数据分析"})
        tabs->addTab(new QWidget, QString::fromUtf8(title));
    window.setCentralWidget(tabs);
    FirstPaintQuit quit(&window);
    window.show();
    return app.exec();
}
