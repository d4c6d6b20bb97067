#include "app/data_location.h"
#include "app/display_scaling.h"
#include "app/gl_integration.h"
#include "app/instance_lock.h"
#include "app/instance_lock_texts.h"
#include "app/main_window.h"
#include "app/qt_translation.h"
#include "ui/window_fit.h"
#include "store/data_dir.h"
#include "ui/plain_message_box.h"
#include "ui/program_icon.h"

#include <QApplication>
#include <QDir>
#include <QFont>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

int main(int argc, char* argv[])
{
#ifdef Q_OS_UNIX
    // Beyond a file-size limit (ulimit -f) a save must fail and be reported
    // with the form still open, not end the program and what was typed.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    leave_out_unused_gl_integration();
    DisplayScaling::prepare();
    QApplication app(argc, argv);
    // Qt ends every window title but the main window's with it, on Windows
    // ("提示 - 视力检查记录表") and X11 (after an em dash): set before the first
    // box, which may be the start-up error or the second start's notice below.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("视力检查记录表"));
    QtTranslation::install(app);
    // Every window, the start-up error box included, shows the program's icon;
    // on Wayland the desktop finds it through the menu entry's name.
    app.setWindowIcon(program_icon());
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvaro"));
    // The executable's folder is known only once the application object exists.
    if (!DataLocation::prepare(DataLocation::default_path()))
        return 1;
    app.setFont(DisplayScaling::same_at_every_scale(QFont(QStringLiteral("Microsoft YaHei"), 10)));
    InstanceLock lock(DATA_DIR);
    switch (lock.acquire()) {
    case InstanceLock::Outcome::held:
        break;
    case InstanceLock::Outcome::held_elsewhere:
        PlainMessageBox::notice(nullptr, InstanceLockTexts::already_open(lock, DATA_DIR));
        return 0;
    case InstanceLock::Outcome::unguarded:
        PlainMessageBox::warning(nullptr, InstanceLockTexts::cannot_keep_out(DATA_DIR));
        break;
    }
    MainWindow window;
    WindowFit::place(window, WindowFit::available_area(window));
    window.show();
    return app.exec();
}
