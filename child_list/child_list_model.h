#pragma once

#include "store/child_manager.h"

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

// The registered children as the entries of a selector, in registry order.
// What an entry shows is for people: the child's name, and where another
// child has the same name, its birthday beside it (child_labels.h). What an
// action takes is the child's id, under ID_ROLE: two children of one name
// never stand for each other.
class ChildListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int ID_ROLE = Qt::UserRole;

    explicit ChildListModel(QObject* parent = nullptr);

    // An entry ahead of the children that stands for no child in particular,
    // such as "全部孩子"; its id is empty. Takes effect at the next refill.
    void set_leading_entry(const QString& text);

    // Empties the list, then fills it with `children`: two changes, so that
    // every selector on it first loses its current entry and then, as a
    // selector cleared and refilled by hand does, makes the first entry
    // current. An empty list is not emptied again, nor is nothing added.
    void refill(const std::vector<Child>& children);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The first row of the child with `id`, -1 when there is none.
    int row_of(const QString& id) const;
    // What the entry of the child with `id` shows; empty when there is none.
    QString label_of(const QString& id) const;

    // The first child of `children` whose id is `id`.
    static std::optional<Child> find(const std::vector<Child>& children, const QString& id);

private:
    struct Entry {
        QString id;
        QString label;
    };
    std::vector<Entry> entries_;
    QString leading_;
};
