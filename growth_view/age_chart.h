#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// A chart of measurements over age in years, on a true time axis: the right
// eye (blue) and the left eye (green) as points joined in age order, a
// reference curve drawn behind them, level lines such as the myopia
// threshold, and shaded bands over spans of age such as a treatment. A point
// is drawn filled or hollow, and the legend says what each means. It paints on any painter and rectangle, so the same chart goes
// into a window and onto a printed page; sizes follow the painter's font
// metrics on its device.
class AgeChart {
public:
    struct Point {
        double age = 0.0;
        double value = 0.0;
        bool filled = true;
    };
    // A span of age shaded over the plot's whole height, its label at the top.
    struct Band {
        double from_age = 0.0;
        double to_age = 0.0;
        QString label;
        QColor colour;
    };
    struct Level {
        double value = 0.0;
        QString label; // written at the line's left end
        QColor colour;
    };

    QString title;
    QString value_axis;      // "眼轴 (mm)"
    std::vector<Point> right;
    std::vector<Point> left;
    std::vector<Point> reference; // may reach beyond the ages shown; clipped
    QString reference_name;  // its legend entry
    std::vector<Level> levels;
    QString level_legend;    // legend entry of the first level line, if any
    std::vector<Band> bands; // drawn in order, behind everything but the grid
    // Legend entries for filled and hollow points; none when both are empty.
    QString filled_legend;
    QString hollow_legend;

    // Where the plot lies in `area` and which ranges it spans.
    struct Frame {
        QRectF plot;
        double first_age = 0.0;
        double last_age = 0.0;
        double age_step = 1.0;
        double lowest = 0.0;
        double highest = 0.0;
        double value_step = 1.0;
        QPointF at(double age, double value) const;
    };
    Frame frame(const QPainter& painter, const QRectF& area) const;
    bool has_points() const { return !right.empty() || !left.empty(); }

    void paint(QPainter& painter, const QRectF& area) const;

    static const QColor RIGHT_COLOUR;
    static const QColor LEFT_COLOUR;
    static const QColor REFERENCE_COLOUR;
    // How opaque a band's shade is, of 255.
    static constexpr int BAND_ALPHA = 46;
};
