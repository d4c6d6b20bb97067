#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QColor;
class QPainter;
class QPaintEvent;

// The analysis tab's trend chart: the right eye (blue) and the left eye
// (green) as two polylines with point markers over one row of date labels.
// It keeps no drawing between repaints; every paint starts from the four
// fields below.
//
// Entries that are not finite (infinity, NaN) are stored exactly as given, so
// the accessors return what the caller handed over, but they are drawn as
// missing entries: they never decide the value range and never become points.
// Values so far apart that the range between them is not a finite, positive
// number are drawn like a chart without values.
class ChartWidget : public QWidget {
    Q_OBJECT

public:
    explicit ChartWidget(QWidget* parent = nullptr);

    // Replaces labels, both series and the title, and schedules a repaint.
    void setData(const QStringList& labels, const std::vector<std::optional<double>>& right_data,
                 const std::vector<std::optional<double>>& left_data, const QString& title = QString());

    const QStringList& labels() const;
    const std::vector<std::optional<double>>& right_data() const;
    const std::vector<std::optional<double>>& left_data() const;
    const QString& title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void draw_series(QPainter& painter, const std::vector<std::optional<double>>& series, const QColor& colour,
                     double min, double range) const;

    QStringList labels_;
    std::vector<std::optional<double>> right_data_;
    std::vector<std::optional<double>> left_data_;
    QString title_;
};
