#pragma once

#include "compute/care_periods.h"
#include "compute/growth.h"
#include "store/child_care.h"
#include "store/child_manager.h"
#include "store/record_manager.h"

#include <QDate>

#include <vector>

class QPagedPaintDevice;

// The report of one child for the doctor: who the child is, how the eyes
// changed (the growth table, the axial length chart, the assessment and the
// next check, the rates before, during and after each treatment), every
// examination with all its fields, and the date it was made, on as many
// pages of `device` as it takes (a PDF file or a printer).
class ChildReport {
public:
    struct Input {
        Child child;
        std::vector<Record> records; // oldest first
        QDate made;
        GrowthReport growth; // as of `made`
        ChildCare care;      // the child's treatments and marks
        CareReport periods;  // `care` over the records, as of `made`
    };

    // The child's files as they are now, the records by date. A StoreError
    // when they cannot be read or the child is not in the registry.
    static Input read(const QString& child_id, const QDate& made);

    // False when nothing could be painted on `device`.
    static bool paint(QPagedPaintDevice& device, const Input& input);
};
