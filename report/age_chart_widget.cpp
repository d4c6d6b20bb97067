#include "report/age_chart_widget.h"

#include <QPainter>

AgeChartWidget::AgeChartWidget(QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(320);
}

void AgeChartWidget::set_chart(const AgeChart& chart)
{
    chart_ = chart;
    update();
}

void AgeChartWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    chart_.paint(painter, rect());
}
