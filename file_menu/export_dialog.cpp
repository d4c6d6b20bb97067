#include "file_menu/export_dialog.h"

#include "child_list/child_list_model.h"
#include "file_menu/remembered_folders.h"
#include "store/clock.h"
#include "store/shown_path.h"
#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// A name as part of a file name on every system.
QString for_file_name(QString name)
{
    for (QChar& c : name) {
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    return name.trimmed().isEmpty() ? QStringLiteral("孩子") : name.trimmed();
}

QString suffix_of(ExportDialog::Kind kind)
{
    return kind == ExportDialog::Kind::csv ? QStringLiteral("csv") : QStringLiteral("pdf");
}

// The name alone, without what tells it apart in the selector.
QString name_of(const std::vector<Child>& children, const QString& id)
{
    const std::optional<Child> child = ChildListModel::find(children, id);
    return child ? child->name() : QString();
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent, Kind kind, std::vector<Child> children, const QString& current_child_id)
    : QDialog(parent)
    , kind_(kind)
    , children_(std::move(children))
    , folder_(RememberedFolders::start(RememberedFolders::Purpose::export_file))
{
    setWindowTitle(kind == Kind::pdf     ? QStringLiteral("导出 PDF 报告")
                       : kind == Kind::csv ? QStringLiteral("导出 CSV")
                                           : QStringLiteral("打印报告"));
    setMinimumWidth(520);
    setStyleSheet(STYLE_SHEET);
    init_ui(current_child_id);
}

void ExportDialog::init_ui(const QString& current_child_id)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setSpacing(12);

    child_combo = new QComboBox;
    // Two children of one name are told apart by their birthday, and each
    // entry keeps its child's id.
    auto* entries = new ChildListModel(child_combo);
    if (kind_ == Kind::csv)
        entries->set_leading_entry(QStringLiteral("全部孩子"));
    entries->refill(children_);
    child_combo->setModel(entries);
    use_readable_popup(child_combo);
    // A CSV is of all children unless one is chosen.
    child_combo->setCurrentIndex(kind_ == Kind::csv ? 0 : std::max(entries->row_of(current_child_id), 0));
    form->addRow(QStringLiteral("孩子:"), child_combo);

    if (kind_ != Kind::print) {
        auto* row = new QHBoxLayout;
        path_input = new QLineEdit;
        auto* browse_button = new QPushButton(QStringLiteral("浏览…"));
        browse_button->setProperty("class", "outline");
        row->addWidget(path_input, 1);
        row->addWidget(browse_button);
        form->addRow(QStringLiteral("保存到:"), row);
        connect(browse_button, &QPushButton::clicked, this, &ExportDialog::browse);
        connect(child_combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &ExportDialog::suggest_path);
        suggest_path();
    }
    layout->addLayout(form);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok_button = new QPushButton(kind_ == Kind::print ? QStringLiteral("打印…") : QStringLiteral("导出"));
    auto* cancel_button = new QPushButton(QStringLiteral("取消"));
    cancel_button->setStyleSheet(QStringLiteral("QPushButton { background-color: #f0f0f0; color: #666; } "
                                                "QPushButton:hover { background-color: #e0e0e0; }"));
    ok_button->setDefault(true);
    buttons->addWidget(ok_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    connect(ok_button, &QPushButton::clicked, this, &ExportDialog::confirm);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

QString ExportDialog::child_id() const
{
    return child_combo->currentData(ChildListModel::ID_ROLE).toString();
}

QString ExportDialog::path() const
{
    const QString typed = path_input ? QDir::fromNativeSeparators(path_input->text().trimmed()) : QString();
    if (typed.isEmpty())
        return QString();
    // A bare file name goes into the folder the suggestion named.
    return QDir::cleanPath(QDir(folder_).absoluteFilePath(typed));
}

// A file name that says what it holds, in the folder last chosen.
void ExportDialog::suggest_path()
{
    if (!path().isEmpty())
        folder_ = QFileInfo(path()).absolutePath();
    const QString day = QLocale::c().toString(Clock::now(), QStringLiteral("yyyyMMdd"));
    const QString who = child_id().isEmpty() ? QStringLiteral("全部孩子") : for_file_name(name_of(children_, child_id()));
    const QString name = kind_ == Kind::csv ? QStringLiteral("视力检查记录-%1-%2.csv").arg(who, day)
                                            : QStringLiteral("%1-视力检查报告-%2.pdf").arg(who, day);
    path_input->setText(QDir::toNativeSeparators(QDir(folder_).filePath(name)));
}

void ExportDialog::browse()
{
    // The system's own dialog; replacing a file is asked once, on "导出".
    QFileDialog dialog(this, QStringLiteral("保存到"), path());
    dialog.setOptions(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix_of(kind_));
    dialog.setNameFilter(kind_ == Kind::csv ? QStringLiteral("CSV 文件 (*.csv)") : QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.selectFile(path());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path_input->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void ExportDialog::confirm()
{
    if (kind_ != Kind::print) {
        const QString chosen = path();
        if (chosen.isEmpty() || QFileInfo(chosen).isDir()) {
            PlainMessageBox::warning(this, QStringLiteral("请填写要保存的文件名"));
            return;
        }
        const QString folder = QFileInfo(chosen).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            PlainMessageBox::warning(this, QStringLiteral("文件夹 “%1” 不存在，请另选保存位置").arg(shown_path(folder)));
            return;
        }
        if (!chosen.endsWith(QLatin1Char('.') + suffix_of(kind_), Qt::CaseInsensitive))
            path_input->setText(QDir::toNativeSeparators(chosen + QLatin1Char('.') + suffix_of(kind_)));
        if (QFileInfo::exists(path())
            && PlainMessageBox::question(this, QStringLiteral("文件 “%1” 已经存在，要替换它吗？")
                                                   .arg(shown_path(path())))
                != QMessageBox::Yes)
            return;
    }
    accept();
}
