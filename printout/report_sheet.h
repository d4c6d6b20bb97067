#pragma once

#include "printout/page_flow.h"

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;

// The page flow of one report with the painter that measures its text: the
// sections of a report add their items through it.
class ReportSheet {
public:
    ReportSheet(QPainter& painter, PageFlow& flow, qreal width);

    // A run of text across the whole width, wrapped.
    PageFlow::Item text(const QString& text, const QFont& font, const QColor& colour,
                        Qt::Alignment alignment = Qt::AlignLeft) const;
    // A section's title, kept on one page with what follows it.
    void add_section_title(const QString& title);
    void add_paragraph(const QString& text, const QFont& font, const QColor& colour);

    QPainter& painter;
    PageFlow& flow;
    const qreal width;
    const qreal mm; // device pixels in a millimetre
};
