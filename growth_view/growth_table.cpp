#include "growth_view/growth_table.h"

#include "compute/growth_text.h"

QStringList growth_table_headers()
{
    return {QStringLiteral("检查日期"),
            QStringLiteral("年龄"),
            QStringLiteral("裸眼视力\n右"),
            QStringLiteral("裸眼视力\n左"),
            QStringLiteral("等效球镜 SE\n右 (D)"),
            QStringLiteral("等效球镜 SE\n左 (D)"),
            QStringLiteral("眼轴\n右 (mm)"),
            QStringLiteral("眼轴\n左 (mm)"),
            QStringLiteral("眼轴年增长\n右 (mm/年)"),
            QStringLiteral("眼轴年增长\n左 (mm/年)"),
            QStringLiteral("SE 年变化\n右 (D/年)"),
            QStringLiteral("SE 年变化\n左 (D/年)")};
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
