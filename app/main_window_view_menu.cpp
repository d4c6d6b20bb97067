// The menu "查看": windows that show the data in other ways than the tabs.
#include "app/main_window.h"

#include "report/growth_report_dialog.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

void MainWindow::init_view_menu()
{
    view_menu = menuBar()->addMenu(QStringLiteral("查看"));
    QAction* growth_report = view_menu->addAction(QStringLiteral("成长报告…"));
    growth_report->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(growth_report, &QAction::triggered, this, &MainWindow::open_growth_report);
}

void MainWindow::open_growth_report()
{
    // The report opens on the child the analysis tab shows.
    GrowthReportDialog dialog(this, selected_child_id(analysis_child_combo));
    dialog.exec();
}
