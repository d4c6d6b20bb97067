#include "file_menu/export_actions.h"

#include "export/child_records.h"
#include "export/csv_table.h"
#include "file_menu/busy_cursor.h"
#include "file_menu/export_dialog.h"
#include "file_menu/printer_presence.h"
#include "file_menu/remembered_folders.h"
#include "printout/child_report.h"
#include "printout/pdf_report.h"
#include "store/clock.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"
#include "ui/plain_message_box.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace {

// The dialog's choice, or nothing when there is no child or it was cancelled.
struct Choice {
    QString child_id;
    QString path;
};

std::optional<Choice> ask(QWidget* parent, ExportDialog::Kind kind, const QString& current_child_id)
{
    std::vector<Child> children;
    try {
        children = ChildManager::get_children();
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, error.description());
        return std::nullopt;
    }
    if (children.empty()) {
        PlainMessageBox::warning(parent, QStringLiteral("请先添加孩子"));
        return std::nullopt;
    }
    ExportDialog dialog(parent, kind, std::move(children), current_child_id);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Choice{dialog.child_id(), dialog.path()};
}

// Printing straight into the chosen file would leave a cut-off report behind
// on a full disk, over the older file of that name: the file is written as an
// export is, whole or not at all, with the page set up in the print dialog.
void print_to_file(QWidget* parent, const QPrinter& printer, const ChildReport::Input& input)
{
    try {
        const BusyCursor busy;
        PdfReport::write(printer.outputFileName(), input, printer.pageLayout());
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, error.description());
    }
}

} // namespace

void ExportActions::export_pdf(QWidget* parent, const QString& current_child_id)
{
    const auto choice = ask(parent, ExportDialog::Kind::pdf, current_child_id);
    if (!choice)
        return;
    try {
        {
            const BusyCursor busy;
            PdfReport::write(choice->path, ChildReport::read(choice->child_id, Clock::now().date()));
        }
        RememberedFolders::remember(RememberedFolders::Purpose::export_file, QFileInfo(choice->path).absolutePath());
        PlainMessageBox::information(parent, QStringLiteral("PDF 报告已保存到：\n%1").arg(shown_path(choice->path)));
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, error.description());
    }
}

void ExportActions::print(QWidget* parent, const QString& current_child_id)
{
    if (!PrinterPresence::any()) {
        PlainMessageBox::notice(parent, QStringLiteral("没有找到打印机。\n\n可以用菜单“文件 → 导出 PDF 报告…”把报告保存为 PDF 文件，"
                                                       "再用 PDF 阅读器打开它打印。"));
        return;
    }
    const auto choice = ask(parent, ExportDialog::Kind::print, current_child_id);
    if (!choice)
        return;
    ChildReport::Input input;
    try {
        input = ChildReport::read(choice->child_id, Clock::now().date());
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, error.description());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                      QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("视力检查报告"));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印报告"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        print_to_file(parent, printer, input);
        return;
    }
    const BusyCursor busy;
    if (!ChildReport::paint(printer, input))
        PlainMessageBox::critical(parent, QStringLiteral("无法打印：打印机没有准备好，或无法写入所选的文件"));
}

void ExportActions::export_csv(QWidget* parent, const QString& current_child_id)
{
    const auto choice = ask(parent, ExportDialog::Kind::csv, current_child_id);
    if (!choice)
        return;
    try {
        {
            const BusyCursor busy;
            WholeFile::write(choice->path, CsvTable::to_bytes(ChildRecords::read(choice->child_id)));
        }
        RememberedFolders::remember(RememberedFolders::Purpose::export_file, QFileInfo(choice->path).absolutePath());
        PlainMessageBox::information(parent, QStringLiteral("CSV 文件已保存到：\n%1").arg(shown_path(choice->path)));
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, error.description());
    }
}
