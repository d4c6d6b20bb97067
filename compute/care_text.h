#pragma once

#include "compute/care_periods.h"
#include "store/child_care.h"

#include <QString>
#include <QStringList>

// The figures of the treatment periods in the words shown to parents and
// printed for the doctor. They state what was measured, never why.

// "低浓度阿托品 0.01%，双眼（2022-03-01 至今，3 次检查）", "开始治疗前（…）", "角膜塑形镜 停用后（…）".
QString period_title(const CarePeriod& period, const ChildCare& care);

// The period's figures: "未评估：…" when none of them can be given for the
// same reason, else a line per eye it covers.
QStringList period_lines(const CarePeriod& period);
// When an SE figure of the period rests on an exam not marked 散瞳验光, one
// short line saying which; empty otherwise.
QString cycloplegia_note(const CarePeriod& period);

// One line for each treatment that is left out of the periods and why, and
// one for each course of ortho-k under which exams were refracted, which
// their SE and its rates do not describe the eye's growth. Shown with the
// report's other lines on what its figures lack.
QStringList care_gap_lines(const CareReport& report, const ChildCare& care);

// What the figures are, under the periods.
extern const QString PERIODS_NOTE;
// When no treatment is recorded.
extern const QString NO_TREATMENTS;

// The kind as shown on a chart's band; "其他" for a blank one.
QString treatment_kind_text(const Treatment& treatment);
