#include "child_list/child_list_model.h"

#include "compute/child_labels.h"

ChildListModel::ChildListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void ChildListModel::set_leading_entry(const QString& text)
{
    leading_ = text;
}

void ChildListModel::refill(const std::vector<Child>& children)
{
    if (!entries_.empty()) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(entries_.size()) - 1);
        entries_.clear();
        endRemoveRows();
    }
    std::vector<Entry> entries;
    if (!leading_.isEmpty() && !children.empty())
        entries.push_back({QString(), leading_});
    const QStringList labels = child_labels(children);
    for (std::size_t i = 0; i < children.size(); ++i)
        entries.push_back({children[i].id(), labels.at(static_cast<int>(i))});
    if (entries.empty())
        return;
    beginInsertRows(QModelIndex(), 0, static_cast<int>(entries.size()) - 1);
    entries_ = std::move(entries);
    endInsertRows();
}

int ChildListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ChildListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.size()))
        return QVariant();
    const Entry& entry = entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.label;
    case ID_ROLE:
        return entry.id;
    default:
        return QVariant();
    }
}

int ChildListModel::row_of(const QString& id) const
{
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        // The leading entry is no child, whatever id is asked for.
        if (entries_[row].id == id && !(row == 0 && !leading_.isEmpty()))
            return static_cast<int>(row);
    }
    return -1;
}

QString ChildListModel::label_of(const QString& id) const
{
    const int row = row_of(id);
    return row < 0 ? QString() : entries_[static_cast<std::size_t>(row)].label;
}

std::optional<Child> ChildListModel::find(const std::vector<Child>& children, const QString& id)
{
    for (const Child& child : children) {
        if (child.id() == id)
            return child;
    }
    return std::nullopt;
}
