#include "support/shown_texts.h"

QString latest_summary(const char* date, const char* name, const char* naked, const char* sphere)
{
    return QStringLiteral("日期: %1    孩子: %2\n裸眼视力: %3\n球镜: %4")
        .arg(QString::fromUtf8(date), QString::fromUtf8(name), QString::fromUtf8(naked), QString::fromUtf8(sphere));
}

QStringList row_cells(const char* date, const char* time, const char* naked, const char* sphere, const char* axl)
{
    return {QString::fromUtf8(date), QString::fromUtf8(time), QString::fromUtf8(naked), QString::fromUtf8(sphere),
            QString::fromUtf8(axl)};
}
