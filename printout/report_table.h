#pragma once

#include "printout/page_flow.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <vector>

class QPainter;

// Rows of a printed table: columns of fixed shares of the width, cells that
// wrap their text, a thin rule around every cell. Each row is one item of a
// PageFlow, so a page break falls between rows, never through one.
class ReportTable {
public:
    // `shares` add up to 1; `painter` measures the text on its device.
    ReportTable(QPainter& painter, qreal width, std::vector<qreal> shares, QFont font);

    struct Cell {
        QString text;
        int span = 1; // columns it covers
    };

    // Shares sized from what the columns hold: every line of a header as
    // wide as it is in bold, so that no header breaks inside a word, and the
    // cells as wide as their widest line where the width allows; what is
    // left over goes to every column alike. Empty when the headers alone do
    // not fit in `width`.
    static std::vector<qreal> fitted_shares(QPainter& painter, qreal width, const QFont& font,
                                            const QStringList& header, const QList<QStringList>& rows);

    PageFlow::Item row(const std::vector<Cell>& cells, bool header = false) const;
    // One cell a column.
    PageFlow::Item row(const QStringList& cells, bool header = false) const;

private:
    struct PlacedCell {
        QString text;
        qreal left = 0;
        qreal width = 0;
    };
    std::vector<PlacedCell> layout(const std::vector<Cell>& cells) const;
    qreal text_height(const QString& text, qreal width, const QFont& font) const;

    QPainter& painter_;
    const qreal width_;
    const std::vector<qreal> shares_;
    const QFont font_;
    const qreal padding_;
};
