#pragma once

#include "compute/care_periods.h"
#include "store/child_care.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QTextLayout;

// 治疗期间的变化 in the growth report: for each period before, during and
// after the child's treatments its title and its figures, and what the
// figures are, wrapped to the width it is given. It lays its lines out
// itself, once for each width: a report of ten treatments has some twenty
// periods, and labels for them cost more to lay out than the rest of the
// report.
class CarePeriodsView : public QWidget {
    Q_OBJECT

public:
    explicit CarePeriodsView(QWidget* parent = nullptr);
    ~CarePeriodsView() override;

    void show_periods(const CareReport& report, const ChildCare& care);
    // When the care file cannot be read: only that, in the warning colour.
    void show_unreadable();

    // Every line shown, in order.
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Kind { title, figures, note, muted, failure };
    struct Line {
        QString text;
        Kind kind;
    };

    void set_lines(std::vector<Line> lines);
    QFont font_of(Kind kind) const;
    static QColor colour_of(Kind kind);
    // Lays every line out at `width`, unless that was the last width.
    void lay_out(int width) const;

    std::vector<Line> lines_;
    mutable std::vector<std::unique_ptr<QTextLayout>> layouts_;
    mutable std::vector<qreal> tops_;
    mutable int laid_out_width_ = -1;
    mutable int height_ = 0;
};
