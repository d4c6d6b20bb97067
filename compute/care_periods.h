#pragma once

#include "compute/growth.h"
#include "store/child_care.h"
#include "store/record_manager.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// How fast the eyes changed before the first treatment, during each
// treatment and after each one ended, as plain figures (care_text.h words
// them). Each figure compares the first and the last exam of the period that
// hold the value, when they lie six months apart or more, on the values
// exactly as typed, rounded once.

enum class PeriodKind { before_treatment, during, after_end };

// Why a period has no figure for a measure.
enum class PeriodGap {
    no_exams,             // no dated exam lies in the period
    one_exam,             // only one does
    value_missing,        // fewer than two of its exams hold the value
    less_than_six_months, // the first and the last holding it are closer
    ortho_k               // SE: the refraction measured a cornea reshaped by ortho-k
};

struct PeriodRate {
    Rate rate;     // between the two exams compared, exact (growth.h)
    int exams = 0; // the period's exams that hold the value
};

struct PeriodFigure {
    std::optional<PeriodRate> rate;
    std::optional<PeriodGap> gap;       // set exactly when there is no rate
    std::vector<QDate> not_cycloplegic; // SE: the exams compared that are not marked 散瞳验光
};

struct CarePeriod {
    PeriodKind kind = PeriodKind::before_treatment;
    std::size_t treatment = 0; // during and after: its place in ChildCare::treatments
    QDate from;                // its first day; before the first treatment: the first exam's date, or none
    QDate to;                  // its last day; invalid while it goes on
    int exams = 0;             // the dated exams within it
    PerEye<bool> eyes{{true, true}};
    PerEye<PeriodFigure> axial, se;
};

// A treatment placed on the time axis; an ongoing one runs to today.
struct TreatmentSpan {
    std::size_t treatment = 0;
    QDate start, end;
    bool ongoing = false;
};

// The exams whose refraction was made while ortho-k covered an eye.
struct OrthoKExams {
    std::size_t treatment = 0;
    std::vector<QDate> dates;
};

struct CareReport {
    std::vector<TreatmentSpan> spans;   // the treatments with readable dates, in file order
    std::vector<OrthoKExams> ortho_k;   // for each ortho-k treatment with such exams
    std::vector<CarePeriod> periods;    // by their first day; none without a treatment
    std::vector<std::size_t> unplaced;  // treatments whose dates cannot be read, or end before they start
    std::vector<Cycloplegia> marks;     // each exam's mark, in the order of ExamOrder (exam_order.h)
};

// Exams without a readable date, or dated before `birthday` when that is a
// day, take part in no figure. `today` ends the treatments that go on.
CareReport care_report(const std::vector<Record>& records, const ChildCare& care, const QDate& birthday,
                       const QDate& today);

// The eyes a treatment's "eyes" text names; both for any other text.
PerEye<bool> treated_eyes(const QString& eyes);
