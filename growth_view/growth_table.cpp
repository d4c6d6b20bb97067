#include "growth_view/growth_table.h"

#include "compute/growth_text.h"

// Short lines, so that the twelve columns fit a laptop's width: the figure
// and eye, then its unit, and the rates' yearly units on a line of their
// own; TABLE_NOTE says what SE and the rates are.
QStringList growth_table_headers()
{
    return {QStringLiteral("检查日期"),
            QStringLiteral("年龄"),
            QStringLiteral("裸眼视力\n右"),
            QStringLiteral("裸眼视力\n左"),
            QStringLiteral("SE 右\n(D)"),
            QStringLiteral("SE 左\n(D)"),
            QStringLiteral("眼轴 右\n(mm)"),
            QStringLiteral("眼轴 左\n(mm)"),
            QStringLiteral("眼轴 右\n年增长\nmm/年"),
            QStringLiteral("眼轴 左\n年增长\nmm/年"),
            QStringLiteral("SE 右\n年变化\nD/年"),
            QStringLiteral("SE 左\n年变化\nD/年")};
}

QList<QStringList> growth_table_rows(const GrowthReport& report)
{
    QList<QStringList> rows;
    for (const GrowthExam& exam : report.exams) {
        rows.append({exam.date_text.isEmpty() ? QStringLiteral("-") : exam.date_text,
                     age_text(exam.age),
                     acuity_text(exam.naked[RIGHT]),
                     acuity_text(exam.naked[LEFT]),
                     signed_text(exam.se[RIGHT]),
                     signed_text(exam.se[LEFT]),
                     typed_text(exam.axl[RIGHT]),
                     typed_text(exam.axl[LEFT]),
                     signed_rate_text(exam.axl_rate[RIGHT]),
                     signed_rate_text(exam.axl_rate[LEFT]),
                     signed_rate_text(exam.se_rate[RIGHT]),
                     signed_rate_text(exam.se_rate[LEFT])});
    }
    return rows;
}
