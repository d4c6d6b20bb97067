#include "compute/care_text.h"

#include "store/date_formats.h"

#include <QLocale>

#include <algorithm>
#include <cstdlib>
#include <optional>

const QString PERIODS_NOTE =
    QStringLiteral("每个时期的数字由这一时期内相隔6个月以上的第一次和最后一次检查算出，折算为一年。"
                   "这些数字只说明各时期测得的变化，不能说明变化的原因。");
const QString NO_TREATMENTS = QStringLiteral("还没有记录治疗与用药。可以点“治疗与用药…”添加。");

namespace {

QString date_text(const QDate& date)
{
    return QLocale::c().toString(date, DATE_FORMAT);
}

QString signed_hundredths(std::int64_t scaled)
{
    const std::int64_t magnitude = std::llabs(scaled);
    const QString sign = scaled > 0 ? QStringLiteral("+") : scaled < 0 ? QStringLiteral("-") : QString();
    return sign + QString::number(magnitude / 100) + QLatin1Char('.')
        + QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
}

QString exams_text(int exams)
{
    return exams == 0 ? QStringLiteral("没有检查") : QStringLiteral("%1 次检查").arg(exams);
}

QString gap_text(PeriodGap gap, const QString& measure)
{
    switch (gap) {
    case PeriodGap::no_exams:
        return QStringLiteral("这一时期没有检查");
    case PeriodGap::one_exam:
        return QStringLiteral("这一时期只有 1 次检查");
    case PeriodGap::value_missing:
        return QStringLiteral("这一时期有%1数值的检查不到两次").arg(measure);
    case PeriodGap::less_than_six_months:
        return QStringLiteral("这一时期有%1数值的第一次和最后一次检查相隔不到6个月").arg(measure);
    case PeriodGap::ortho_k:
        return QStringLiteral("戴角膜塑形镜时验光测得的是塑形后的角膜，等效球镜不反映眼球的增长");
    }
    return QString();
}

const QString AXIAL = QStringLiteral("眼轴");
const QString SE = QStringLiteral("等效球镜");

QString figure_text(const PeriodFigure& figure, const QString& measure, const QString& unit)
{
    if (!figure.rate)
        return measure + QStringLiteral("未评估：") + gap_text(*figure.gap, measure);
    const PeriodRate& figured = *figure.rate;
    const Rate& rate = figured.rate;
    return QStringLiteral("%1 %2 %3（%4 至 %5，%6 次检查）")
        .arg(measure, signed_hundredths(rate.per_year_hundredths()), unit, date_text(rate.from), date_text(rate.to))
        .arg(figured.exams);
}

// The one reason every figure of the period shares, if they all share one;
// under ortho-k the axial figures stand.
std::optional<PeriodGap> shared_gap(const CarePeriod& period)
{
    std::optional<PeriodGap> shared;
    for (const Eye eye : {RIGHT, LEFT}) {
        if (!period.eyes[eye])
            continue;
        for (const PeriodFigure* figure : {&period.axial[eye], &period.se[eye]}) {
            if (!figure->gap || (shared && *shared != *figure->gap))
                return std::nullopt;
            shared = figure->gap;
        }
    }
    return shared == PeriodGap::ortho_k ? std::nullopt : shared;
}

QString eyes_text(const QString& eyes)
{
    return eyes.isEmpty() ? Treatment::BOTH_EYES : eyes;
}

} // namespace

QString treatment_kind_text(const Treatment& treatment)
{
    return treatment.kind().trimmed().isEmpty() ? QStringLiteral("其他") : treatment.kind();
}

QString period_title(const CarePeriod& period, const ChildCare& care)
{
    const QString exams = exams_text(period.exams);
    if (period.kind == PeriodKind::before_treatment) {
        const QString until = date_text(period.to);
        return period.from.isValid()
            ? QStringLiteral("开始治疗前（%1 至 %2，%3）").arg(date_text(period.from), until, exams)
            : QStringLiteral("开始治疗前（%1 之前，%2）").arg(until, exams);
    }
    const Treatment& treatment = care.treatments[period.treatment];
    QString name = treatment_kind_text(treatment);
    if (!treatment.detail().trimmed().isEmpty())
        name += QLatin1Char(' ') + treatment.detail().trimmed();
    const QString span = period.to.isValid()
        ? QStringLiteral("%1 至 %2").arg(date_text(period.from), date_text(period.to))
        : QStringLiteral("%1 起").arg(date_text(period.from));
    if (period.kind == PeriodKind::after_end)
        return QStringLiteral("%1 停用后（%2，%3）").arg(name, span, exams);
    const QString ongoing = period.to.isValid() ? QString() : QStringLiteral("，进行中");
    return QStringLiteral("%1，%2（%3%4，%5）").arg(name, eyes_text(treatment.eyes()), span, ongoing, exams);
}

QStringList period_lines(const CarePeriod& period)
{
    if (const std::optional<PeriodGap> gap = shared_gap(period))
        return {QStringLiteral("未评估：") + gap_text(*gap, QString())};
    QStringList lines;
    for (const Eye eye : {RIGHT, LEFT}) {
        if (!period.eyes[eye])
            continue;
        lines << (eye == RIGHT ? QStringLiteral("右眼：") : QStringLiteral("左眼："))
                + figure_text(period.axial[eye], AXIAL, QStringLiteral("mm/年")) + QStringLiteral("；")
                + figure_text(period.se[eye], SE, QStringLiteral("D/年"));
    }
    return lines;
}

QString cycloplegia_note(const CarePeriod& period)
{
    std::vector<QDate> dates;
    for (const Eye eye : {RIGHT, LEFT}) {
        if (!period.eyes[eye])
            continue;
        for (const QDate& date : period.se[eye].not_cycloplegic) {
            if (std::find(dates.begin(), dates.end(), date) == dates.end())
                dates.push_back(date);
        }
    }
    if (dates.empty())
        return QString();
    std::sort(dates.begin(), dates.end());
    QStringList shown;
    for (const QDate& date : dates)
        shown << date_text(date);
    return QStringLiteral("等效球镜所依据的检查中，%1 未标记为散瞳验光。").arg(shown.join(QStringLiteral("、")));
}

QStringList care_gap_lines(const CareReport& report, const ChildCare& care)
{
    QStringList lines;
    for (const std::size_t index : report.unplaced) {
        const Treatment& treatment = care.treatments[index];
        lines << QStringLiteral("治疗“%1”的日期无法使用（开始 “%2”，结束 “%3”），没有计入各时期，请在“治疗与用药…”中核对。")
                     .arg(treatment_kind_text(treatment), treatment.start(), treatment.end());
    }
    for (const OrthoKExams& exams : report.ortho_k) {
        const Treatment& treatment = care.treatments[exams.treatment];
        const QString span = treatment.ongoing() ? QStringLiteral("%1 起").arg(treatment.start())
                                                 : QStringLiteral("%1 至 %2").arg(treatment.start(), treatment.end());
        QStringList dates;
        for (const QDate& date : exams.dates)
            dates << date_text(date);
        lines << QStringLiteral("戴角膜塑形镜期间（%1）的 %2 次检查（%3）验光测得的是塑形后的角膜：这些检查的等效球镜"
                                "和由它们算出的年变化不反映眼球的增长。")
                     .arg(span)
                     .arg(exams.dates.size())
                     .arg(dates.join(QStringLiteral("、")));
    }
    return lines;
}
