#include "compute/care_periods.h"

#include "compute/exact_figure.h"
#include "compute/spherical_equivalent.h"
#include "compute/exam_order.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int MONTHS_APART_FOR_RATE = 6;
const char* const EYE_SUFFIX[] = {"_right", "_left"};

struct Exam {
    QDate date;
    Cycloplegia mark = Cycloplegia::unrecorded;
    PerEye<ExactFigure> axl, se;
    PerEye<bool> under_ortho_k{{false, false}}; // its refraction measured a cornea reshaped by ortho-k
};

// The exams that take part in a figure, oldest first.
std::vector<Exam> dated_exams(const std::vector<Record>& records, const std::vector<std::size_t>& order,
                              const std::vector<Cycloplegia>& marks, const QDate& birthday)
{
    std::vector<Exam> exams;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Record& record = records[order[i]];
        Exam exam;
        exam.date = record.date();
        if (!exam.date.isValid() || (birthday.isValid() && exam.date < birthday))
            continue;
        exam.mark = marks[i];
        for (const Eye eye : {RIGHT, LEFT}) {
            const std::string suffix = EYE_SUFFIX[eye];
            if (const std::optional<QString> axl = record.text("axl" + suffix))
                exam.axl[eye] = exact_figure(*axl);
            const std::optional<QString> sphere = record.text("sphere" + suffix);
            const std::optional<QString> cylinder = record.text("cylinder" + suffix);
            if (sphere && cylinder)
                exam.se[eye] = spherical_equivalent(*sphere, *cylinder);
        }
        exams.push_back(std::move(exam));
    }
    return exams;
}

// A window of days; an invalid end leaves it open.
struct Window {
    QDate from, to;
    bool holds(const QDate& day) const { return (!from.isValid() || day >= from) && (!to.isValid() || day <= to); }
};

struct Context {
    const std::vector<Exam>& exams;
    const ChildCare& care;
    const std::vector<TreatmentSpan>& spans;
};

bool is_ortho_k(const Context& context, std::size_t treatment)
{
    return context.care.treatments[treatment].kind() == Treatment::ORTHO_K;
}

// Marks each exam whose refraction of an eye was made under ortho-k.
void mark_ortho_k(std::vector<Exam>& exams, const ChildCare& care, const std::vector<TreatmentSpan>& spans)
{
    for (const TreatmentSpan& span : spans) {
        const Treatment& treatment = care.treatments[span.treatment];
        if (treatment.kind() != Treatment::ORTHO_K)
            continue;
        const PerEye<bool> eyes = treated_eyes(treatment.eyes());
        const Window window{span.start, span.ongoing ? QDate() : span.end};
        for (Exam& exam : exams) {
            if (!window.holds(exam.date))
                continue;
            for (const Eye eye : {RIGHT, LEFT})
                exam.under_ortho_k[eye] = exam.under_ortho_k[eye] || eyes[eye];
        }
    }
}

PeriodFigure figure(const std::vector<const Exam*>& within, bool se, Eye eye, bool during_ortho_k)
{
    PeriodFigure figure;
    if (within.size() < 2) {
        figure.gap = within.empty() ? PeriodGap::no_exams : PeriodGap::one_exam;
        return figure;
    }
    if (se && during_ortho_k) {
        figure.gap = PeriodGap::ortho_k;
        return figure;
    }
    std::vector<std::pair<const Exam*, Millionths>> holding;
    bool left_out_for_ortho_k = false;
    for (const Exam* exam : within) {
        const ExactFigure& value = se ? exam->se[eye] : exam->axl[eye];
        if (!value)
            continue;
        if (se && exam->under_ortho_k[eye])
            left_out_for_ortho_k = true;
        else
            holding.emplace_back(exam, *value);
    }
    if (holding.size() < 2) {
        figure.gap = left_out_for_ortho_k ? PeriodGap::ortho_k : PeriodGap::value_missing;
        return figure;
    }
    const auto& [first, first_value] = holding.front();
    const auto& [last, last_value] = holding.back();
    if (first->date.addMonths(MONTHS_APART_FOR_RATE) > last->date) {
        figure.gap = PeriodGap::less_than_six_months;
        return figure;
    }
    figure.rate = PeriodRate{Rate{first->date, last->date, last_value - first_value}, static_cast<int>(holding.size())};
    if (se) {
        for (const Exam* compared : {first, last}) {
            if (compared->mark != Cycloplegia::yes)
                figure.not_cycloplegic.push_back(compared->date);
        }
    }
    return figure;
}

CarePeriod period(const Context& context, PeriodKind kind, std::size_t treatment, const Window& window,
                  const PerEye<bool>& eyes)
{
    CarePeriod made;
    made.kind = kind;
    made.treatment = treatment;
    made.from = window.from;
    made.to = window.to;
    made.eyes = eyes;
    std::vector<const Exam*> within;
    for (const Exam& exam : context.exams) {
        if (window.holds(exam.date))
            within.push_back(&exam);
    }
    made.exams = static_cast<int>(within.size());
    // Before the first treatment the period starts with the first exam.
    if (kind == PeriodKind::before_treatment)
        made.from = within.empty() ? QDate() : within.front()->date;
    const bool during_ortho_k = kind == PeriodKind::during && is_ortho_k(context, treatment);
    for (const Eye eye : {RIGHT, LEFT}) {
        if (!eyes[eye])
            continue;
        made.axial[eye] = figure(within, false, eye, during_ortho_k);
        made.se[eye] = figure(within, true, eye, during_ortho_k);
    }
    return made;
}

std::vector<CarePeriod> periods_of(const Context& context)
{
    std::vector<CarePeriod> periods;
    if (context.spans.empty())
        return periods;
    QDate first_start = context.spans.front().start;
    for (const TreatmentSpan& span : context.spans)
        first_start = std::min(first_start, span.start);
    periods.push_back(period(context, PeriodKind::before_treatment, 0, {QDate(), first_start.addDays(-1)}, {{true, true}}));
    std::vector<CarePeriod> later;
    for (const TreatmentSpan& span : context.spans) {
        const PerEye<bool> eyes = treated_eyes(context.care.treatments[span.treatment].eyes());
        later.push_back(period(context, PeriodKind::during, span.treatment,
                               {span.start, span.ongoing ? QDate() : span.end}, eyes));
        if (span.ongoing)
            continue;
        // Until the next treatment that starts after this one ended.
        QDate next_start;
        for (const TreatmentSpan& other : context.spans) {
            if (other.start > span.end && (!next_start.isValid() || other.start < next_start))
                next_start = other.start;
        }
        later.push_back(period(context, PeriodKind::after_end, span.treatment,
                               {span.end.addDays(1), next_start.isValid() ? next_start.addDays(-1) : QDate()}, eyes));
    }
    std::stable_sort(later.begin(), later.end(),
                     [](const CarePeriod& a, const CarePeriod& b) { return a.from < b.from; });
    periods.insert(periods.end(), later.begin(), later.end());
    return periods;
}

std::vector<OrthoKExams> ortho_k_exams(const Context& context)
{
    std::vector<OrthoKExams> found;
    for (const TreatmentSpan& span : context.spans) {
        if (!is_ortho_k(context, span.treatment))
            continue;
        const PerEye<bool> eyes = treated_eyes(context.care.treatments[span.treatment].eyes());
        const Window window{span.start, span.ongoing ? QDate() : span.end};
        OrthoKExams exams{span.treatment, {}};
        for (const Exam& exam : context.exams) {
            const bool refracted = (eyes[RIGHT] && exam.se[RIGHT]) || (eyes[LEFT] && exam.se[LEFT]);
            if (refracted && window.holds(exam.date))
                exams.dates.push_back(exam.date);
        }
        if (!exams.dates.empty())
            found.push_back(std::move(exams));
    }
    return found;
}

} // namespace

PerEye<bool> treated_eyes(const QString& eyes)
{
    if (eyes == Treatment::RIGHT_EYE)
        return {{true, false}};
    if (eyes == Treatment::LEFT_EYE)
        return {{false, true}};
    return {{true, true}};
}

CareReport care_report(const std::vector<Record>& records, const ChildCare& care, const QDate& born,
                       const QDate& today)
{
    CareReport report;
    const std::vector<std::size_t> order = ExamOrder::positions(records);
    const QHash<QString, Cycloplegia> marked = care.marks();
    report.marks.reserve(order.size());
    for (const std::size_t position : order)
        report.marks.push_back(marked.value(records[position].id(), Cycloplegia::unrecorded));

    for (std::size_t i = 0; i < care.treatments.size(); ++i) {
        const Treatment& treatment = care.treatments[i];
        TreatmentSpan span;
        span.treatment = i;
        span.start = treatment.start_date();
        span.ongoing = treatment.ongoing();
        span.end = span.ongoing ? std::max(today, span.start) : treatment.end_date();
        if (!span.start.isValid() || !span.end.isValid() || span.end < span.start)
            report.unplaced.push_back(i);
        else
            report.spans.push_back(span);
    }

    std::vector<Exam> exams = dated_exams(records, order, report.marks, born);
    mark_ortho_k(exams, care, report.spans);
    const Context context{exams, care, report.spans};
    report.periods = periods_of(context);
    report.ortho_k = ortho_k_exams(context);
    return report;
}
