#include "compute/growth_text.h"

#include "compute/decimal_number.h"
#include "store/date_formats.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>
#include <iterator>

const QString REFERENCE_CURVE_NAME = QStringLiteral("非近视儿童平均眼轴 (Yii 2023)");
const QString DISCLAIMER = QStringLiteral("本报告仅供参考，不能代替医生的诊断。");
const QString OVERDUE = QStringLiteral("已超过建议检查时间");
const QString BIRTHDAY_NEEDED = QStringLiteral("没有可用的出生日期：年龄、成长曲线和与同龄参考的比较需要正确的出生日期，"
                                               "请在“孩子管理”中填写。");
const QString VERDICT_RULES = QStringLiteral("判断标准：眼轴年增长比同龄非近视儿童的参考值高出超过 0.10 mm/年，为“眼轴增长快于"
                                             "同龄非近视儿童”；等效球镜每年向近视（负）方向变化超过 0.50 D/年，为“近视进展较快”。");
const QString TABLE_NOTE = QStringLiteral("SE 为等效球镜（球镜 + 柱镜 ÷ 2）。眼轴年增长 (mm/年) 和 SE 年变化 (D/年) 由相隔6个月以上的"
                                          "两次检查折算为一年，所以从相隔够久的第二次检查起才有。");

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

QString signed_hundredths(long scaled)
{
    return (scaled > 0 ? QStringLiteral("+") : QString()) + fixed_text(scaled, 100, 2);
}

QString span_text(const Rate& rate)
{
    return QLocale::c().toString(rate.from, DATE_FORMAT) + QStringLiteral(" 至 ") + QLocale::c().toString(rate.to, DATE_FORMAT);
}

QString axial_figures(const Assessment& assessment)
{
    const Rate& rate = *assessment.axl_rate;
    const long shown = rate.per_year_hundredths();
    QString text = (shown >= 0 ? QStringLiteral("眼轴一年增长 ") : QStringLiteral("眼轴一年变化 "))
        + fixed_text(shown, 100, 2) + QStringLiteral(" mm（");
    if (assessment.reference_growth) {
        text += QStringLiteral("同龄非近视儿童约 %1 mm，")
                    .arg(fixed_text(std::lround(*assessment.reference_growth * 100.0), 100, 2));
    }
    return text + span_text(rate) + QStringLiteral("）");
}

QString se_figures(const Rate& rate)
{
    return QStringLiteral("等效球镜一年变化 %1 D（%2）").arg(signed_hundredths(rate.per_year_hundredths()), span_text(rate));
}

// Why a measure was not compared, naming the measure where that tells the
// reasons of the two apart.
QString reason_text(Unassessed reason, const QString& measure)
{
    switch (reason) {
    case Unassessed::no_exams_apart:
        return QStringLiteral("没有相隔6个月以上的两次检查");
    case Unassessed::value_missing:
        return QStringLiteral("相隔6个月以上的两次检查缺少%1数值").arg(measure);
    case Unassessed::no_birthday:
        return QStringLiteral("没有出生日期，%1无法与同龄参考比较").arg(measure);
    case Unassessed::before_birthday:
        return QStringLiteral("检查日期早于出生日期，请核对出生日期");
    case Unassessed::outside_reference_age:
        return QStringLiteral("年龄不在%1参考适用的6-18岁之间").arg(measure);
    }
    return QString();
}

const QString AXIAL = QStringLiteral("眼轴");
const QString SE = QStringLiteral("等效球镜");

// What was compared, first: the warnings, or that the change is within the
// references; then what could not be compared and why.
QString verdict(const Assessment& assessment)
{
    const std::optional<Unassessed>& axial_gap = assessment.axial_unassessed;
    const std::optional<Unassessed>& se_gap = assessment.se_unassessed;
    if (axial_gap == Unassessed::value_missing && se_gap == Unassessed::value_missing)
        return QStringLiteral("未评估：") + reason_text(Unassessed::value_missing, AXIAL + QStringLiteral("和") + SE);
    if (axial_gap && se_gap) {
        QStringList reasons{reason_text(*axial_gap, AXIAL)};
        if (reason_text(*se_gap, SE) != reasons.front())
            reasons << reason_text(*se_gap, SE);
        return QStringLiteral("未评估：") + reasons.join(QStringLiteral("；"));
    }
    QStringList verdicts;
    if (assessment.axial_fast)
        verdicts << QStringLiteral("眼轴增长快于同龄非近视儿童");
    if (assessment.myopia_fast)
        verdicts << QStringLiteral("近视进展较快");
    if (verdicts.isEmpty()) {
        verdicts << (axial_gap ? QStringLiteral("等效球镜变化在参考范围内")
                     : se_gap  ? QStringLiteral("眼轴增长在参考范围内")
                               : QStringLiteral("变化在参考范围内"));
    }
    if (axial_gap)
        verdicts << QStringLiteral("眼轴未评估（%1）").arg(reason_text(*axial_gap, AXIAL));
    if (se_gap)
        verdicts << QStringLiteral("等效球镜未评估（%1）").arg(reason_text(*se_gap, SE));
    return verdicts.join(QStringLiteral("，"));
}

QString date_list(const std::vector<QString>& places)
{
    QStringList shown;
    for (const QString& place : places)
        shown << place;
    return shown.join(QStringLiteral("、"));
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

QString signed_text(const ExactFigure& value)
{
    return value ? signed_hundredths(static_cast<long>(rounded_quotient(*value, MILLIONTHS_PER_UNIT / 100)))
                 : QStringLiteral("-");
}

QString signed_rate_text(const std::optional<Rate>& rate)
{
    return rate ? signed_hundredths(rate->per_year_hundredths()) : QStringLiteral("-");
}

QString assessment_line(const Assessment& assessment, Eye eye)
{
    const QString eye_name = eye == RIGHT ? QStringLiteral("右眼") : QStringLiteral("左眼");
    QStringList figures;
    if (assessment.axl_rate)
        figures << axial_figures(assessment);
    if (assessment.se_rate)
        figures << se_figures(*assessment.se_rate);
    QString line = eye_name + QStringLiteral("：") + verdict(assessment);
    if (!figures.isEmpty())
        line += QStringLiteral("。") + figures.join(QStringLiteral("；"));
    return line;
}

QString next_check_text(const std::optional<NextCheck>& next_check)
{
    if (!next_check)
        return QStringLiteral("建议下次检查日期: -（没有带日期的检查记录）");
    return QStringLiteral("建议下次检查日期: ") + QLocale::c().toString(next_check->date, DATE_FORMAT);
}

QStringList gap_lines(const GrowthReport& report, const QDate& birthday, const QDate& today)
{
    QStringList lines;
    int dated = 0;
    int before_birthday = 0;
    int undated = 0;
    std::vector<QString> lacking_cylinder;
    std::vector<QString> unreadable;
    for (const GrowthExam& exam : report.exams) {
        dated += exam.date.isValid() ? 1 : 0;
        undated += exam.date.isValid() ? 0 : 1;
        before_birthday += exam.date.isValid() && birthday.isValid() && exam.date < birthday ? 1 : 0;
        const QString when = exam.date_text.isEmpty() ? QStringLiteral("无日期的检查") : exam.date_text;
        for (const Eye eye : {RIGHT, LEFT}) {
            const QString place = when + (eye == RIGHT ? QStringLiteral(" 右眼") : QStringLiteral(" 左眼"));
            if (exam.se_lacks_cylinder[eye])
                lacking_cylinder.push_back(place);
            if (exam.se_unreadable[eye])
                unreadable.push_back(place);
        }
    }
    const QString born = QLocale::c().toString(birthday, DATE_FORMAT);
    if (!birthday.isValid())
        lines << BIRTHDAY_NEEDED;
    else if (birthday == today && before_birthday > 0 && before_birthday == dated)
        lines << QStringLiteral("出生日期是今天（%1），可能添加孩子时未修改：检查都早于它，没有年龄、年变化、评估和成长曲线，"
                                "请核对出生日期。")
                     .arg(born);
    else if (before_birthday > 0)
        lines << QStringLiteral("有 %1 次检查早于出生日期（%2），这些检查没有年龄，也不计入年变化和评估，请核对出生日期。")
                     .arg(before_birthday)
                     .arg(born);
    if (!lacking_cylinder.empty())
        lines << QStringLiteral("柱镜未填，等效球镜未计算：%1（柱镜为 0 时请填写 0）。").arg(date_list(lacking_cylinder));
    if (!unreadable.empty())
        lines << QStringLiteral("球镜或柱镜不是可用的数字，等效球镜未计算：%1（请在“历史记录”中核对）。").arg(date_list(unreadable));
    if (undated > 0)
        lines << QStringLiteral("有 %1 次检查没有可用的日期，排在最后，不参与年龄、增长和曲线的计算。").arg(undated);
    return lines;
}

QStringList reference_sources()
{
    return {
        QStringLiteral("眼轴参考曲线：Yii, Ophthalmic Physiol Opt 2023;43:1412–1418 (CC BY)。东亚非近视儿童平均眼轴的"
                       "荟萃回归 AL(年龄) = 23.68938 − 6.912471·e^(−0.3322147·年龄) mm，适用于6-18岁；"
                       "同龄参考的年增长是这条曲线在该年龄的斜率。"),
        QStringLiteral("近视进展较快：等效球镜每年向负方向变化超过 0.50 D，这是临床研究常用的界值，例如 Tricard et al., "
                       "Br J Ophthalmol 2021；Cho & Cheung, ROMIO, Invest Ophthalmol Vis Sci (IOVS) 2012。"),
        QStringLiteral("视力换算：国家标准 GB/T 11533《标准对数视力表》，5分记录 L 对应小数记录 10^(L−5)。"),
        QStringLiteral("等效球镜 SE = 球镜 + 柱镜 ÷ 2；检查间隔按“每3-6个月检查一次”的建议，变化较快时3个月，"
                       "否则6个月。"),
    };
}
