#pragma once

#include "import/column_target.h"
#include "import/sheet_table.h"
#include "store/child_care.h"
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// What an import of a sheet would store, worked out before anything is
// written: which child each row belongs to, the record each row becomes,
// with its problems, and whether it is new, a duplicate of a record already
// there (or of an earlier row), or skipped. The dialog shows it as the
// preview; ImportDataSet turns it into the files.
class ImportPlan {
public:
    enum class Status {
        fresh,     // stored as a new record
        duplicate, // equal to a record there already, or the same id: not stored
        skipped,   // its date cannot be read: not stored unless corrected
        waiting,   // its child is not chosen yet
    };

    // One child as the sheet names it: by id, or by name and birthday.
    struct FileChild {
        QString id;
        QString name;
        QString birthday; // as read, "yyyy-MM-dd" when it is a date
        QString gender;
        QString note;
        int rows = 0;
    };

    // Who a FileChild's rows go to.
    struct ChildChoice {
        enum class Kind { unresolved, existing, new_child };
        Kind kind = Kind::unresolved;
        QString child_id; // Kind::existing
        // Kind::new_child: the child to add, with the sheet's id when it is free.
        QString name, gender, birthday, note, kept_id;
        // The children the sheet's name could mean: asked about, never guessed.
        std::vector<QString> candidates;

        bool ready() const;
    };

    struct Row {
        std::size_t source = 0; // its index in the sheet's rows
        int child = -1;         // its FileChild
        Record record;          // the fields as they would be stored, without the id
        QString kept_id;        // the sheet's record id, kept; empty for a new one
        Cycloplegia mark = Cycloplegia::unrecorded; // its 散瞳验光 cell, for the child's care file
        Status status = Status::waiting;
        QString reason;                   // why it is a duplicate or skipped
        QHash<QString, QString> problems; // by stored key ("date", "sphere_right", MARK_KEY): what is wrong there
    };

    // The key of a problem in the 散瞳验光 cell.
    static const QString MARK_KEY;

    struct Counts {
        int fresh = 0, duplicate = 0, skipped = 0, waiting = 0;
    };

    using RecordsOf = std::function<std::vector<Record>(const QString& child_id)>;
    using Progress = std::function<bool(int done, int total)>; // false: cancel

    // `children` are the registry as read; `records_of` gives a child's
    // records as read. `mapping` has one target a column of the sheet.
    ImportPlan(SheetTable table, std::vector<ColumnTarget> mapping, std::vector<Child> children, RecordsOf records_of);

    const SheetTable& table() const { return table_; }
    const std::vector<ColumnTarget>& mapping() const { return mapping_; }
    // Changes the columns' targets; the children are matched again.
    void set_mapping(std::vector<ColumnTarget> mapping);
    // Whether the sheet says whose rows they are (a name or a child id column).
    bool names_children() const;
    // Whether a column holds the rows' 散瞳验光 marks.
    bool marks_exams() const;
    // The sheet is the program's own export (its apostrophes come off).
    bool own_export() const { return own_export_; }

    const std::vector<Child>& children() const { return children_; }
    const std::vector<FileChild>& file_children() const { return file_children_; }
    const std::vector<ChildChoice>& choices() const { return choices_; }
    void choose(std::size_t file_child, ChildChoice choice);
    // A new child for `file_child`, from what the sheet says of it.
    ChildChoice new_child_for(std::size_t file_child) const;

    // Works out every row; false when `progress` said to stop.
    bool evaluate(const Progress& progress = Progress());
    const std::vector<Row>& rows() const { return rows_; }
    Counts counts() const;
    // The parent's own text for a row's date (`row` in rows()).
    void correct_date(std::size_t row, const QString& text);

private:
    int column_of(const ColumnTarget& target) const;
    QString cell(std::size_t source, int column) const;
    void group_children();
    ChildChoice matched(std::size_t file_child) const;
    Row row_of(std::size_t source, int child) const;
    void mark(Row& row, const QString& child_id, std::map<QString, QHash<QString, bool>>& ids,
              std::map<QString, QHash<QString, bool>>& contents);

    SheetTable table_;
    std::vector<ColumnTarget> mapping_;
    QHash<QString, int> field_columns_; // the column of each stored key that has one
    std::vector<Child> children_;
    RecordsOf records_of_;
    bool own_export_ = false;
    std::vector<FileChild> file_children_;
    std::vector<ChildChoice> choices_;
    std::vector<int> child_of_source_; // FileChild of each sheet row, -1 for the captions
    std::vector<Row> rows_;
    QHash<std::size_t, QString> corrected_dates_; // by source row
};
