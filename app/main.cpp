#include "app/data_location.h"
#include "app/main_window.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The executable's folder is known only once the application object exists.
    if (!DataLocation::prepare(DataLocation::default_path()))
        return 1;
    app.setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
    MainWindow window;
    window.show();
    return app.exec();
}
