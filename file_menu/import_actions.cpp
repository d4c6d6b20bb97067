#include "file_menu/import_actions.h"

#include "file_menu/busy_cursor.h"
#include "file_menu/import_dialog.h"
#include "file_menu/import_progress.h"
#include "file_menu/remembered_folders.h"
#include "import/csv_reader.h"
#include "import/data_snapshot.h"
#include "import/import_data_set.h"
#include "import/import_swap.h"
#include "import/xlsx_reader.h"
#include "store/data_dir.h"
#include "store/shown_path.h"
#include "store/store_error.h"
#include "ui/plain_message_box.h"

#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace {

bool is_workbook(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

ImportDialog::Source source_of(const QString& path)
{
    ImportDialog::Source source;
    source.path = path;
    if (is_workbook(path)) {
        auto workbook = std::make_shared<XlsxReader>(XlsxReader::open(path));
        source.sheet_names = workbook->sheet_names();
        source.sheet = [workbook](int sheet) { return workbook->sheet(sheet); };
        // The first sheet is read now, so that an unreadable one is reported
        // before the dialog opens.
        workbook->sheet(0);
    } else {
        auto table = std::make_shared<SheetTable>(CsvReader::read(path));
        source.sheet = [table](int) { return *table; };
    }
    return source;
}

QString chosen_file(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("选择要导入的文件"), RememberedFolders::start(RememberedFolders::Purpose::import_file));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("表格文件 (*.xlsx *.csv *.tsv *.txt)"), QStringLiteral("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().front();
    RememberedFolders::remember(RememberedFolders::Purpose::import_file, QFileInfo(path).absolutePath());
    return path;
}

} // namespace

void ImportActions::import(QWidget* parent, const QString& current_child_id, const std::function<void()>& reload)
{
    const QString path = chosen_file(parent);
    if (!path.isEmpty())
        import_file(parent, path, current_child_id, reload);
}

void ImportActions::import_file(QWidget* parent, const QString& path, const QString& current_child_id,
                                const std::function<void()>& reload)
{
    ImportDialog::Source source;
    std::unique_ptr<DataSnapshot> snapshot;
    try {
        const BusyCursor busy;
        source = source_of(path);
        snapshot = std::make_unique<DataSnapshot>(DataSnapshot::read(DATA_DIR));
        snapshot->children();
    } catch (const StoreError& error) {
        PlainMessageBox::critical(parent, QStringLiteral("没有导入任何数据：\n") + error.description());
        return;
    }
    const DataSnapshot& data = *snapshot;
    ImportDialog dialog(parent, std::move(source), data.children(),
                        [&data](const QString& child_id) { return data.records_of(child_id); }, current_child_id);
    if (dialog.exec() != QDialog::Accepted)
        return;

    Restore::Done swapped;
    ImportDataSet::Result result;
    try {
        ImportProgress progress(parent, QStringLiteral("正在准备导入的数据……"), static_cast<int>(dialog.plan().rows().size()));
        result = ImportDataSet::build(dialog.plan(), data, [&progress](int done, int total) { return progress.advance(done, total); });
        if (result.files.empty())
            return; // cancelled: nothing was written
        const BusyCursor busy;
        swapped = ImportSwap::run(result.files, data.files(), DATA_DIR);
    } catch (const StoreError& error) {
        reload();
        PlainMessageBox::critical(parent, error.description());
        return;
    }
    reload();
    QString what = QStringLiteral("新增 %1 条记录").arg(result.records);
    if (!result.new_children.isEmpty())
        what += QStringLiteral("，新建了孩子：%1").arg(result.new_children.join(QStringLiteral("、")));
    if (!swapped.journal_left.isEmpty()) {
        // The data is imported, but a swap is done only when its journal is
        // gone: the parent must know the file is still there.
        PlainMessageBox::critical(parent, QStringLiteral("数据已经导入（%1），导入前的数据已备份到：\n%2\n\n但是%3")
                                              .arg(what, shown_path(swapped.pre_restore), swapped.journal_left));
        return;
    }
    PlainMessageBox::information(parent, QStringLiteral("导入完成\n\n%1。\n\n导入前的数据已备份到：\n%2")
                                             .arg(what, shown_path(swapped.pre_restore)));
}
