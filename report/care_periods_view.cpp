#include "report/care_periods_view.h"

#include "compute/care_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int INDENT = 16;
constexpr int PREFERRED_WIDTH = 640;
constexpr int TITLE_SPACE = 6;

} // namespace

CarePeriodsView::CarePeriodsView(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("治疗期间的变化"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

CarePeriodsView::~CarePeriodsView() = default;

void CarePeriodsView::show_periods(const CareReport& report, const ChildCare& care)
{
    std::vector<Line> lines;
    if (report.periods.empty()) {
        lines.push_back({NO_TREATMENTS, Kind::muted});
        set_lines(std::move(lines));
        return;
    }
    for (const CarePeriod& period : report.periods) {
        lines.push_back({period_title(period, care), Kind::title});
        for (const QString& figures : period_lines(period))
            lines.push_back({figures, Kind::figures});
        const QString note = cycloplegia_note(period);
        if (!note.isEmpty())
            lines.push_back({note, Kind::note});
    }
    lines.push_back({PERIODS_NOTE, Kind::muted});
    set_lines(std::move(lines));
}

void CarePeriodsView::show_unreadable()
{
    set_lines({{QStringLiteral("治疗与用药记录读取失败，请检查数据文件"), Kind::failure}});
}

QStringList CarePeriodsView::lines() const
{
    QStringList texts;
    for (const Line& line : lines_)
        texts << line.text;
    return texts;
}

void CarePeriodsView::set_lines(std::vector<Line> lines)
{
    lines_ = std::move(lines);
    // What a screen reader reads, as the labels around it are read.
    setAccessibleDescription(this->lines().join(QLatin1Char('\n')));
    laid_out_width_ = -1;
    updateGeometry();
    update();
}

QFont CarePeriodsView::font_of(Kind kind) const
{
    QFont shown = font();
    shown.setPixelSize(kind == Kind::title ? 14 : 13);
    shown.setBold(kind == Kind::title || kind == Kind::failure);
    return shown;
}

QColor CarePeriodsView::colour_of(Kind kind)
{
    switch (kind) {
    case Kind::note:
        return QColor(0xb3, 0x59, 0x00);
    case Kind::muted:
        return QColor(0x66, 0x66, 0x66);
    case Kind::failure:
        return QColor(0xe7, 0x4c, 0x3c);
    case Kind::title:
    case Kind::figures:
        break;
    }
    return QColor(0x33, 0x33, 0x33);
}

void CarePeriodsView::lay_out(int width) const
{
    if (width == laid_out_width_)
        return;
    laid_out_width_ = width;
    layouts_.clear();
    tops_.clear();
    qreal y = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const bool indented = line.kind == Kind::figures || line.kind == Kind::note;
        if (i > 0 && (line.kind == Kind::title || line.kind == Kind::muted))
            y += TITLE_SPACE;
        // Pixel-sized fonts need no device to be measured for.
        auto layout = std::make_unique<QTextLayout>(line.text, font_of(line.kind));
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        const qreal room = std::max(1, width - (indented ? INDENT : 0));
        const qreal left = indented ? INDENT : 0;
        tops_.push_back(y);
        qreal height = 0;
        layout->beginLayout();
        for (QTextLine text_line = layout->createLine(); text_line.isValid(); text_line = layout->createLine()) {
            text_line.setLineWidth(room);
            text_line.setPosition(QPointF(left, height));
            height += text_line.height();
        }
        layout->endLayout();
        y += height + 2;
        layouts_.push_back(std::move(layout));
    }
    height_ = static_cast<int>(std::ceil(y));
}

int CarePeriodsView::heightForWidth(int width) const
{
    lay_out(width);
    return height_;
}

QSize CarePeriodsView::sizeHint() const
{
    return QSize(PREFERRED_WIDTH, heightForWidth(PREFERRED_WIDTH));
}

QSize CarePeriodsView::minimumSizeHint() const
{
    return QSize(INDENT * 4, 0);
}

void CarePeriodsView::paintEvent(QPaintEvent*)
{
    lay_out(width());
    QPainter painter(this);
    for (std::size_t i = 0; i < layouts_.size(); ++i) {
        painter.setPen(colour_of(lines_[i].kind));
        layouts_[i]->draw(&painter, QPointF(0, tops_[i]));
    }
}

void CarePeriodsView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        laid_out_width_ = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
