#include "app/data_location.h"
#include "app/main_window.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Every window, the start-up error box included, shows the program's icon;
    // on Wayland the desktop finds it through the menu entry's name.
    app.setWindowIcon(program_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
    // The executable's folder is known only once the application object exists.
    if (!DataLocation::prepare(DataLocation::default_path()))
        return 1;
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    MainWindow window;
    window.show();
    return app.exec();
}
