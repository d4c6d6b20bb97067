// The menu "治疗": a child's treatments and cycloplegia marks, kept beside
// the records in a file of their own.
#include "app/main_window.h"

#include "care/care_dialog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

void MainWindow::init_care_menu()
{
    QMenu* care_menu = menuBar()->addMenu(QStringLiteral("治疗"));
    QAction* care = care_menu->addAction(QStringLiteral("治疗与用药…"));
    care->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(care, &QAction::triggered, this, &MainWindow::open_care);
}

void MainWindow::open_care()
{
    // It opens on the child the analysis tab shows, as the growth report does.
    CareDialog dialog(this, selected_child_id(analysis_child_combo));
    dialog.exec();
}
