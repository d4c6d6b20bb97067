#pragma once

#include "import/column_target.h"

#include <QString>
#include <vector>

// Which column a caption names, by the captions of the export and the
// variants of store/record_schema (right and left eye marks before or after
// a measure's name): "右眼球镜", "球镜(右)", "OD SPH", "R S" and "眼轴 右" all
// name a column. Letter case, full- or half-width forms, spaces, brackets and
// units do not matter. A caption two columns could go by names neither.
class CaptionMatch {
public:
    static ColumnTarget target_of(const QString& caption);

    // The form a caption is compared in: "球镜（S） 右眼" and "球镜 (s)右眼"
    // are both "球镜 s 右眼".
    static QString normalised(const QString& caption);

    // Every target a parent may give a column in the mapping step, in the
    // order of a record, "不导入" first.
    static const std::vector<ColumnTarget>& choices();
    // How a target is named there: "球镜 (S) 右眼", "孩子姓名", "不导入".
    static QString label(const ColumnTarget& target);
};
