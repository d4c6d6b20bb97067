#include "app/main_window.h"

#include "file_menu/file_menu.h"

#include <QComboBox>

void MainWindow::init_file_menu()
{
    FileMenu::Hooks hooks;
    // Reports start with the child the analysis tab shows.
    hooks.current_child_id = [this]() { return selected_child_id(analysis_child_combo); };
    hooks.reload = [this]() { load_children(); };
    FileMenu::install(this, hooks, view_menu);
}
