#include "file_menu/file_menu.h"

#include "file_menu/data_folder_actions.h"
#include "file_menu/export_actions.h"
#include "file_menu/import_actions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

QMenu* FileMenu::install(QMainWindow* window, const Hooks& hooks, QMenu* before)
{
    QMenuBar* bar = window->menuBar();
    auto* menu = new QMenu(QStringLiteral("文件"), bar);
    if (before)
        bar->insertMenu(before->menuAction(), menu);
    else
        bar->addMenu(menu);

    const auto add = [menu, window](const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        QObject::connect(action, &QAction::triggered, window, handler);
        return action;
    };
    add(QStringLiteral("导出 PDF 报告…"), [window, hooks]() { ExportActions::export_pdf(window, hooks.current_child_id()); });
    add(QStringLiteral("打印报告…"), [window, hooks]() { ExportActions::print(window, hooks.current_child_id()); })
        ->setShortcut(QKeySequence::Print);
    add(QStringLiteral("导出 CSV…"), [window, hooks]() { ExportActions::export_csv(window, hooks.current_child_id()); });
    add(QStringLiteral("导入…"), [window, hooks]() { ImportActions::import(window, hooks.current_child_id(), hooks.reload); });
    menu->addSeparator();
    add(QStringLiteral("备份数据…"), [window]() { DataFolderActions::back_up(window); });
    add(QStringLiteral("恢复备份…"), [window, hooks]() { DataFolderActions::restore(window, hooks.reload); });
    menu->addSeparator();
    add(QStringLiteral("打开数据文件夹"), [window]() { DataFolderActions::open_data_folder(window); });
    add(QStringLiteral("退出"), [window]() { window->close(); })->setShortcut(QKeySequence::Quit);
    return menu;
}
