#pragma once

#include "compute/care_periods.h"
#include "store/child_care.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

// 治疗期间的变化 in the growth report: for each period before, during and
// after the child's treatments its title and its figures, what the figures
// cannot be given for, and what they are.
class CarePeriodsView : public QWidget {
    Q_OBJECT

public:
    explicit CarePeriodsView(QWidget* parent = nullptr);

    void show_periods(const CareReport& report, const ChildCare& care);
    // When the care file cannot be read: only that, in the warning colour.
    void show_unreadable();

    // Every line shown, period by period, for whoever reads the window.
    QStringList lines() const;

private:
    void clear();
    QLabel* add_label(const QString& text, const QString& sheet);

    QVBoxLayout* periods_layout_ = nullptr;
};
