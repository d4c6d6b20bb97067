#pragma once

#include "growth_view/age_chart.h"

#include <QWidget>

// An AgeChart on screen.
class AgeChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit AgeChartWidget(QWidget* parent = nullptr);

    void set_chart(const AgeChart& chart);
    const AgeChart& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AgeChart chart_;
};
