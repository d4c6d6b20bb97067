#include "support/pdf_reading.h"

#include <QProcess>
#include <QStandardPaths>

QString poppler_unavailable()
{
    for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is missing: install poppler-utils").arg(QLatin1String(tool));
    }
    return QString();
}

QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdf_text(const QString& pdf, int page)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return poppler(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

int pdf_page_count(const QString& pdf)
{
    for (const QString& line : poppler(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

QImage pdf_page_image(const QString& pdf, int page, int dpi)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                              QString::number(page), QStringLiteral("-r"), QString::number(dpi),
                                              QStringLiteral("-png"), pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QImage();
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}
