#include "report/care_periods_view.h"

#include "compute/care_text.h"

#include <QLabel>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace {

const QString TITLE_SHEET = QStringLiteral("font-size: 14px; font-weight: bold; color: #333; padding-top: 4px;");
const QString FIGURE_SHEET = QStringLiteral("font-size: 13px; color: #333; padding-left: 16px;");
const QString NOTE_SHEET = QStringLiteral("font-size: 13px; color: #b35900; padding-left: 16px;");
const QString MUTED_SHEET = QStringLiteral("color: #666;");

} // namespace

CarePeriodsView::CarePeriodsView(QWidget* parent)
    : QWidget(parent)
{
    periods_layout_ = new QVBoxLayout(this);
    periods_layout_->setContentsMargins(0, 0, 0, 0);
    periods_layout_->setSpacing(2);
}

void CarePeriodsView::clear()
{
    while (QLayoutItem* item = periods_layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QLabel* CarePeriodsView::add_label(const QString& text, const QString& sheet)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("care_line"));
    label->setTextFormat(Qt::PlainText); // details and notes are the parent's own text
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(sheet);
    periods_layout_->addWidget(label);
    return label;
}

void CarePeriodsView::show_periods(const CareReport& report, const ChildCare& care)
{
    clear();
    if (report.periods.empty()) {
        add_label(NO_TREATMENTS, MUTED_SHEET);
        return;
    }
    for (const CarePeriod& period : report.periods) {
        add_label(period_title(period, care), TITLE_SHEET);
        for (const QString& line : period_lines(period))
            add_label(line, FIGURE_SHEET);
        const QString note = cycloplegia_note(period);
        if (!note.isEmpty())
            add_label(note, NOTE_SHEET);
    }
    add_label(PERIODS_NOTE, MUTED_SHEET)->setContentsMargins(0, 6, 0, 0);
}

void CarePeriodsView::show_unreadable()
{
    clear();
    add_label(QStringLiteral("治疗与用药记录读取失败，请检查数据文件"),
              QStringLiteral("color: #e74c3c; font-weight: bold;"));
}

QStringList CarePeriodsView::lines() const
{
    QStringList shown;
    for (int i = 0; i < periods_layout_->count(); ++i) {
        if (const auto* label = qobject_cast<QLabel*>(periods_layout_->itemAt(i)->widget()))
            shown << label->text();
    }
    return shown;
}
