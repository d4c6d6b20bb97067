#pragma once

#include "store/child_care.h"
#include "store/treatment.h"

#include <QByteArray>
#include <QString>

// One child's treatments and cycloplegia marks, care_<child id>.json in the
// data directory, beside the registry and the records file and never inside
// them. It is one JSON object:
//   "treatments": the treatments in the order they were added,
//   "cycloplegic_refraction": record id -> "是" or "否" (an unrecorded exam
//   has no member),
// and whatever else a hand-edited file holds, written back as read. Every
// operation reads the whole file and writes it whole, in the layout, with the
// checks and limits of the other data files; a missing file is a child
// without treatments or marks.
class CareManager {
public:
    // The care file of a child. Refuses an id that would name anything but a
    // plain file directly in the data directory, as the records file does.
    static QString care_path(const QString& child_id);
    // Its name within the data directory: care_<id>.json.
    static QString care_file_name(const QString& child_id);

    static ChildCare get_care(const QString& child_id);
    static void save_care(const QString& child_id, const ChildCare& care);
    // A care file's content read elsewhere (a backup), checked as get_care
    // checks the file; `path` only names it in errors.
    static ChildCare parse_care(const QByteArray& content, const QString& path);
    // The bytes save_care would write, for a file written elsewhere (an import).
    static QByteArray file_bytes(const ChildCare& care);

    // Adds `treatment` at the end with a new id (its first member) and
    // returns it as stored.
    static Treatment add_treatment(const QString& child_id, const Treatment& treatment);
    // Replaces the treatment with that id at its place, keeping its id. A
    // StoreError, and nothing written, when it is no longer in the file.
    static void update_treatment(const QString& child_id, const QString& treatment_id, const Treatment& treatment);
    static void delete_treatment(const QString& child_id, const QString& treatment_id);

    // Writes nothing when an exam without a mark is set to unrecorded.
    static void set_mark(const QString& child_id, const QString& record_id, Cycloplegia mark);
    // After a record was deleted: its mark goes, unless another record of
    // the child still has its id. Writes nothing when there is no mark.
    static void forget_deleted_exam(const QString& child_id, const QString& record_id);
};
