#include "compute/growth_text.h"

#include "compute/decimal_number.h"
#include "store/date_formats.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <iterator>

const QString REFERENCE_CURVE_NAME = QStringLiteral("非近视儿童平均眼轴 (Yii 2023)");
const QString DISCLAIMER = QStringLiteral("本报告仅供参考，不能代替医生的诊断。");

namespace {


// The printed decimal of each line of the log chart, 4.0 to 5.3.
const char* const LOG_CHART_DECIMALS[] = {"0.1", "0.12", "0.15", "0.2", "0.25", "0.3", "0.4",
                                          "0.5", "0.6",  "0.8",  "1.0", "1.2",  "1.5", "2.0"};
constexpr int LOG_CHART_FIRST_TENTHS = 40;

// `scaled` units of 1/`scale`, written with `decimals` digits after the point.
QString fixed_text(long scaled, long scale, int decimals)
{
    const long magnitude = std::labs(scaled);
    const QString fraction = QString::number(magnitude % scale).rightJustified(decimals, QLatin1Char('0'));
    const QString sign = scaled < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(magnitude / scale) + QLatin1Char('.') + fraction;
}

QString signed_hundredths(double value)
{
    const long scaled = std::lround(value * 100.0);
    return (scaled > 0 ? QStringLiteral("+") : QString()) + fixed_text(scaled, 100, 2);
}

QString span_text(const Rate& rate)
{
    return QLocale::c().toString(rate.from, DATE_FORMAT) + QStringLiteral(" 至 ") + QLocale::c().toString(rate.to, DATE_FORMAT);
}

QString axial_figures(const Assessment& assessment)
{
    const Rate& rate = *assessment.axl_rate;
    QString text = QStringLiteral("眼轴 %1 年增长 %2 mm/年").arg(span_text(rate), signed_hundredths(rate.per_year));
    if (assessment.reference_growth) {
        text += QStringLiteral("，同龄非近视儿童参考 %1 mm/年（%2岁）")
                    .arg(signed_hundredths(*assessment.reference_growth),
                         fixed_text(std::lround(*assessment.mid_age * 10.0), 10, 1));
    } else if (assessment.mid_age) {
        text += QStringLiteral("，参考曲线只适用于6-18岁，未作比较");
    } else {
        text += QStringLiteral("，没有生日，未与同龄参考比较");
    }
    return text;
}

} // namespace

QString age_text(const std::optional<Age>& age)
{
    if (!age)
        return QStringLiteral("-");
    return QStringLiteral("%1岁%2个月").arg(age->years).arg(age->months);
}

QString typed_text(const std::optional<QString>& typed)
{
    return typed && !typed->isEmpty() ? *typed : QStringLiteral("-");
}

QString acuity_text(const std::optional<QString>& typed)
{
    const QString shown = typed_text(typed);
    const std::optional<double> value = typed ? parse_decimal(*typed) : std::nullopt;
    if (!value)
        return shown;
    for (int i = 0; i < static_cast<int>(std::size(LOG_CHART_DECIMALS)); ++i) {
        // Both sides are the correctly rounded double of the same tenth.
        if (*value == (LOG_CHART_FIRST_TENTHS + i) / 10.0)
            return shown + QStringLiteral(" (") + QLatin1String(LOG_CHART_DECIMALS[i]) + QLatin1Char(')');
    }
    return shown;
}

QString signed_text(const Figure& value)
{
    return value ? signed_hundredths(*value) : QStringLiteral("-");
}

QString signed_rate_text(const std::optional<Rate>& rate)
{
    return rate ? signed_hundredths(rate->per_year) : QStringLiteral("-");
}

QString assessment_line(const Assessment& assessment, Eye eye)
{
    const QString eye_name = eye == RIGHT ? QStringLiteral("右眼") : QStringLiteral("左眼");
    if (!assessment.axl_rate && !assessment.se_rate)
        return eye_name + QStringLiteral("：没有相隔6个月以上、可比较的两次检查，暂不评估");

    QStringList verdicts;
    if (assessment.axial_fast)
        verdicts << QStringLiteral("眼轴增长快于同龄非近视儿童");
    if (assessment.myopia_fast)
        verdicts << QStringLiteral("近视进展较快");
    if (verdicts.isEmpty())
        verdicts << QStringLiteral("变化在参考范围内");

    QStringList figures;
    if (assessment.axl_rate)
        figures << axial_figures(assessment);
    if (assessment.se_rate) {
        figures << QStringLiteral("等效球镜 %1 年变化 %2 D/年")
                       .arg(span_text(*assessment.se_rate), signed_hundredths(assessment.se_rate->per_year));
    }
    return eye_name + QStringLiteral("：") + verdicts.join(QStringLiteral("，")) + QStringLiteral("（")
        + figures.join(QStringLiteral("；")) + QStringLiteral("）");
}

QString next_check_text(const std::optional<NextCheck>& next_check)
{
    if (!next_check)
        return QStringLiteral("建议下次检查日期: -（没有带日期的检查记录）");
    QString text = QStringLiteral("建议下次检查日期: ") + QLocale::c().toString(next_check->date, DATE_FORMAT);
    if (next_check->overdue)
        text += QStringLiteral("  已超过建议检查时间");
    return text;
}

QStringList reference_sources()
{
    return {
        QStringLiteral("眼轴参考曲线：Yii, Ophthalmic Physiol Opt 2023;43:1412–1418 (CC BY)。东亚非近视儿童平均眼轴的"
                       "荟萃回归 AL(年龄) = 23.68938 − 6.912471·e^(−0.3322147·年龄) mm，适用于6-18岁，公式见该文的"
                       "代码仓库；同龄参考的年增长是这条曲线在该年龄的斜率。"),
        QStringLiteral("近视进展较快：等效球镜每年向负方向变化超过 0.50 D，这是临床研究常用的界值，例如 Tricard et al., "
                       "Br J Ophthalmol 2021；Cho & Cheung, ROMIO, Invest Ophthalmol Vis Sci (IOVS) 2012。"),
        QStringLiteral("视力换算：国家标准 GB/T 11533《标准对数视力表》，5分记录 L 对应小数记录 10^(L−5)。"),
        QStringLiteral("等效球镜 SE = 球镜 + 柱镜 ÷ 2；检查间隔按“每3-6个月检查一次”的建议，变化较快时3个月，"
                       "否则6个月。"),
    };
}
