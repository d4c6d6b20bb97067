#pragma once

#include "import/import_plan.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// The preview of an import: one line a row of the sheet, as it would be
// stored (the fields, the 散瞳验光 mark, the id), its status first. A cell
// with a problem is tinted and says what is wrong in its tooltip; the date
// can be corrected in place, after which the plan is worked out again
// (`reevaluate`).
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    ImportPreviewModel(const ImportPlan& plan, std::function<void(std::size_t row, const QString& date)> correct_date,
                       QObject* parent = nullptr);

    // The plan was worked out again: every line anew.
    void refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    static QString status_text(ImportPlan::Status status);
    // The columns before the record's fields: status, row, child.
    static constexpr int FIRST_FIELD_COLUMN = 3;

    // The child a row goes to, as the preview names it.
    QString child_text(const ImportPlan::Row& row) const;

private:
    // The 散瞳验光 mark's column, after the fields and before the id.
    int mark_column() const;

    const ImportPlan& plan_;
    std::function<void(std::size_t, const QString&)> correct_date_;
    QStringList keys_;
    QStringList child_names_; // by file child
};
