#include "printout/report_style.h"

#include <QPaintDevice>

QString ReportStyle::font_family()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Microsoft YaHei");
#else
    return QStringLiteral("WenQuanYi Micro Hei");
#endif
}

QFont ReportStyle::font(qreal point_size, bool bold)
{
    QFont font(font_family());
    font.setPointSizeF(point_size);
    font.setBold(bold);
    // Whole glyphs as the font has them, so the PDF embeds them as text.
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

qreal ReportStyle::mm(const QPaintDevice& device, qreal millimetres)
{
    return millimetres * device.logicalDpiY() / 25.4;
}
