#pragma once

#include "store/stored_object.h"
#include "store/treatment.h"

#include <QHash>
#include <QString>

#include <vector>

// Whether an exam's refraction was measured under cycloplegic drops
// (散瞳验光), as the parent marked it. Unmarked exams are unrecorded.
enum class Cycloplegia { unrecorded, yes, no };

// The texts a parent chooses from: "是", "否", "未记录".
QString cycloplegia_text(Cycloplegia mark);

// One child's care file as read: the treatments in file order and the
// cycloplegia mark of each exam by its record id, with every member the
// program does not know kept for the next save.
class ChildCare {
public:
    std::vector<Treatment> treatments;

    // Unrecorded for an exam without a mark, and for a mark that holds
    // anything but "是" or "否" (which is kept as it is until set).
    Cycloplegia mark(const QString& record_id) const;
    // Unrecorded takes the mark away.
    void set_mark(const QString& record_id, Cycloplegia mark);
    bool has_mark(const QString& record_id) const;
    // Every exam marked 是 or 否, by record id: one lookup each, for many exams.
    QHash<QString, Cycloplegia> marks() const;

    // The first treatment with that id, or null.
    const Treatment* treatment(const QString& id) const;

private:
    friend struct ChildCareAccess; // the store reads and writes the rest
    StoredObject marks_;
    StoredObject file_; // the file's object, for the members the program does not know
};
