#include "app/main_window.h"

#include "file_menu/file_menu.h"
#include "store/store_error.h"

#include <QComboBox>

void MainWindow::init_file_menu()
{
    FileMenu::Hooks hooks;
    // Reports start with the child the analysis tab shows.
    // A registry that cannot be read gives none: the export reads it again and says why.
    hooks.current_child_id = [this]() {
        QString id;
        with_selected_child(
            analysis_child_combo,
            [&id](const std::optional<Child>& child) { id = child ? child->text_or("id", QString()) : QString(); },
            [](const StoreError&) {});
        return id;
    };
    hooks.reload = [this]() { load_children(); };
    FileMenu::install(this, hooks, view_menu);
}
