#include "app/main_window.h"

#include "file_menu/file_menu.h"
#include "store/field_text.h"
#include "store/store_error.h"

#include <QComboBox>

void MainWindow::init_file_menu()
{
    FileMenu::Hooks hooks;
    // Reports start with the child the analysis tab shows.
    hooks.current_child_id = [this]() {
        try {
            const auto child = first_child_named(ChildManager::get_children(), analysis_child_combo->currentText());
            return child ? field_text_or(*child, "id", QString()) : QString();
        } catch (const StoreError&) {
            return QString();
        }
    };
    hooks.reload = [this]() { load_children(); };
    FileMenu::install(this, hooks, view_menu);
}
