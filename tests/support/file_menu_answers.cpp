#include "support/file_menu_answers.h"

#include "file_menu/export_dialog.h"
#include "support/gestures.h"
#include "support/modal_answerer.h"
#include "support/typing.h"
#include "support/widget_lookup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

namespace {

QAction* menu_action(QMainWindow* window, const QString& menu)
{
    for (QAction* action : window->menuBar()->actions()) {
        if (action->menu() && action->text() == menu)
            return action;
    }
    return nullptr;
}

// The button of `box` that accepts: Open, Save, Print or OK, whatever its caption.
QAbstractButton* accepting_button(const QDialogButtonBox* box)
{
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
    }
    return nullptr;
}

} // namespace

void choose_menu_item(QMainWindow* window, const QString& menu, const QString& item)
{
    QAction* title = menu_action(window, menu);
    QVERIFY2(title, qPrintable(menu));
    QMenuBar* bar = window->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    QMenu* popup = title->menu();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    for (QAction* action : popup->actions()) {
        if (action->text() == item) {
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(action).center());
            return;
        }
    }
    QFAIL(qPrintable(item));
}

QStringList menu_items(QMainWindow* window, const QString& menu)
{
    QStringList items;
    QAction* title = menu_action(window, menu);
    if (!title)
        return items;
    for (QAction* action : title->menu()->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

std::shared_ptr<SeenExportDialog> answer_export_dialog(int steps_down, const QString& path, bool cancel)
{
    auto seen = std::make_shared<SeenExportDialog>();
    ModalAnswerer::on_next_modal([seen, steps_down, path, cancel](QWidget* modal) {
        auto* dialog = qobject_cast<ExportDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->children = combo_entries(dialog->child_combo);
        seen->chosen_first = dialog->child_combo->currentText();
        seen->suggested_path = dialog->path_input ? dialog->path_input->text() : QString();
        choose(dialog->child_combo, steps_down);
        if (!path.isEmpty())
            retype(dialog->path_input, path);
        if (!cancel)
            click(dialog, dialog->path_input ? QStringLiteral("导出") : QStringLiteral("打印…"));
        seen->open_after_ok = dialog->isVisible();
        if (dialog->isVisible())
            click(dialog, QStringLiteral("取消"));
    });
    return seen;
}

std::shared_ptr<QString> answer_file_dialog(const QString& path)
{
    const auto seen = answer_file_dialog_seen(path);
    return std::shared_ptr<QString>(seen, &seen->title);
}

std::shared_ptr<SeenFileDialog> answer_file_dialog_seen(const QString& path)
{
    auto seen = std::make_shared<SeenFileDialog>();
    ModalAnswerer::on_next_modal([seen, path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->folder = dialog->directory().absolutePath();
        seen->own_qt_dialog = dialog->testOption(QFileDialog::DontUseNativeDialog);
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(name && buttons);
        retype(name, path);
        QAbstractButton* accept = accepting_button(buttons);
        QVERIFY(accept && accept->isEnabled());
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    return seen;
}

void answer_print_dialog_to_file(const QString& path)
{
    ModalAnswerer::on_next_modal([path](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file_name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(printers && file_name && buttons);
        // The last entry is printing to a PDF file.
        printers->setCurrentIndex(printers->count() - 1);
        retype(file_name, path);
        QAbstractButton* accept = accepting_button(buttons);
        QVERIFY(accept);
        QTest::mouseClick(accept, Qt::LeftButton);
    });
}
