#pragma once

#include <QColor>
#include <QFont>

class QPaintDevice;

// Fonts and colours of the printed report. The Chinese font is one that a
// PDF viewer can copy text out of: its glyphs map back to the characters
// typed (some CJK fonts map 力 to the Kangxi radical ⼒ instead).
class ReportStyle {
public:
    static QString font_family();
    static QFont font(qreal point_size, bool bold = false);

    // Device pixels in `millimetres` on `device`.
    static qreal mm(const QPaintDevice& device, qreal millimetres);

    static QColor text_colour() { return QColor(0x33, 0x33, 0x33); }
    static QColor muted_colour() { return QColor(0x77, 0x77, 0x77); }
    static QColor rule_colour() { return QColor(0xd0, 0xd0, 0xd0); }
    static QColor header_fill() { return QColor(0xf0, 0xf7, 0xff); }
    static QColor accent_colour() { return QColor(0x4a, 0x90, 0xe2); }
};
