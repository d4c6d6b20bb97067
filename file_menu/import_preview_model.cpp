#include "file_menu/import_preview_model.h"

#include "compute/child_labels.h"
#include "export/csv_table.h"
#include "export/record_captions.h"
#include "store/record_schema.h"

#include <QBrush>
#include <QColor>

namespace {

const QString DATE_KEY = QStringLiteral("date");
const QColor PROBLEM_TINT(0xFD, 0xE2, 0xE2);
const QColor SKIPPED_TEXT(0xC6, 0x28, 0x28);
const QColor DUPLICATE_TEXT(0x75, 0x75, 0x75);
const QColor FRESH_TEXT(0x2E, 0x7D, 0x32);

} // namespace

ImportPreviewModel::ImportPreviewModel(const ImportPlan& plan,
                                       std::function<void(std::size_t row, const QString& date)> correct_date,
                                       QObject* parent)
    : QAbstractTableModel(parent)
    , plan_(plan)
    , correct_date_(std::move(correct_date))
    , keys_(RecordSchema::stored_keys())
{
    refresh();
}

void ImportPreviewModel::refresh()
{
    beginResetModel();
    const QStringList labels = child_labels(plan_.children());
    child_names_.clear();
    for (const ImportPlan::ChildChoice& choice : plan_.choices()) {
        QString name;
        if (choice.kind == ImportPlan::ChildChoice::Kind::new_child) {
            name = QStringLiteral("新孩子 ") + choice.name.trimmed();
        } else if (choice.kind == ImportPlan::ChildChoice::Kind::existing) {
            for (std::size_t i = 0; i < plan_.children().size(); ++i) {
                if (plan_.children()[i].id() == choice.child_id)
                    name = labels.value(static_cast<int>(i));
            }
        }
        child_names_.append(name);
    }
    endResetModel();
}

QString ImportPreviewModel::status_text(ImportPlan::Status status)
{
    switch (status) {
    case ImportPlan::Status::fresh: return QStringLiteral("新记录");
    case ImportPlan::Status::duplicate: return QStringLiteral("重复，不导入");
    case ImportPlan::Status::skipped: return QStringLiteral("跳过");
    case ImportPlan::Status::waiting: return QStringLiteral("待选择孩子");
    }
    return QString();
}

QString ImportPreviewModel::child_text(const ImportPlan::Row& row) const
{
    return child_names_.value(row.child);
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(plan_.rows().size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mark_column() + 2;
}

int ImportPreviewModel::mark_column() const
{
    return FIRST_FIELD_COLUMN + keys_.size();
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == 0)
        return QStringLiteral("状态");
    if (section == 1)
        return QStringLiteral("行");
    if (section == 2)
        return QStringLiteral("孩子");
    // As the export has them: the mark after the fields, then the id.
    if (section == mark_column())
        return CsvTable::CYCLOPLEGIA_CAPTION;
    const int field = section - FIRST_FIELD_COLUMN;
    return field < keys_.size() ? RecordCaptions::caption(keys_[field]) : RecordCaptions::caption(QStringLiteral("id"));
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const ImportPlan::Row& row = plan_.rows()[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const int field = column - FIRST_FIELD_COLUMN;
    const QString key = field >= 0 && field < keys_.size() ? keys_[field]
        : column == mark_column()                          ? ImportPlan::MARK_KEY
                                                           : QString();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (column == 0)
            return status_text(row.status);
        if (column == 1)
            return plan_.table().row_numbers.at(row.source);
        if (column == 2)
            return child_text(row);
        if (column == mark_column())
            return cycloplegia_text(row.mark);
        if (!key.isEmpty())
            return row.record.text_or(key.toStdString(), QString());
        return row.kept_id.isEmpty() ? QStringLiteral("（新编号）") : row.kept_id;
    }
    if (role == Qt::ToolTipRole) {
        if (column == 0)
            return row.reason.isEmpty() ? QVariant() : row.reason;
        if (!key.isEmpty() && row.problems.contains(key))
            return row.problems.value(key);
    }
    if (role == Qt::BackgroundRole && !key.isEmpty() && row.problems.contains(key))
        return QBrush(PROBLEM_TINT);
    if (role == Qt::ForegroundRole && column == 0) {
        switch (row.status) {
        case ImportPlan::Status::fresh: return QBrush(FRESH_TEXT);
        case ImportPlan::Status::duplicate: return QBrush(DUPLICATE_TEXT);
        case ImportPlan::Status::skipped:
        case ImportPlan::Status::waiting: return QBrush(SKIPPED_TEXT);
        }
    }
    return QVariant();
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == FIRST_FIELD_COLUMN + keys_.indexOf(DATE_KEY))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    correct_date_(static_cast<std::size_t>(index.row()), value.toString());
    return true;
}
