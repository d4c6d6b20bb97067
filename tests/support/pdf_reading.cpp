#include "support/pdf_reading.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr int TOOL_TIMEOUT_MS = 60000;

// Under Wine the tools cannot run on the Windows side, so scripts/windows.sh
// runs them on the Linux side for the suites, on the very PDF files the
// Windows build wrote: this folder is where a suite leaves its requests.
QString relay_folder()
{
    return qEnvironmentVariable("KELVARO_POPPLER_RELAY");
}

// A request is the tool and its arguments, separated by NUL bytes, appearing
// under its final name only once it is whole. The answer is the tool's
// standard output, then a file holding its exit status.
bool relay_tool(const QString& tool, const QStringList& arguments, QByteArray* output)
{
    static int sent = 0;
    // Named after the suite, so that the other side can tell whose PDF it reads.
    const QString base = QDir(relay_folder())
                             .filePath(QStringLiteral("%1-%2-%3")
                                           .arg(QCoreApplication::applicationName())
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(++sent));
    QByteArray request = tool.toUtf8();
    for (const QString& argument : arguments)
        request += '\0' + argument.toUtf8();
    {
        QFile part(base + QStringLiteral(".part"));
        if (!part.open(QIODevice::WriteOnly) || part.write(request) != request.size())
            return false;
    }
    if (!QFile::rename(base + QStringLiteral(".part"), base + QStringLiteral(".request")))
        return false;

    QFile status(base + QStringLiteral(".status"));
    QElapsedTimer waited;
    waited.start();
    while (!status.exists()) {
        if (waited.hasExpired(TOOL_TIMEOUT_MS))
            return false;
        QThread::msleep(10);
    }
    QFile answer(base + QStringLiteral(".out"));
    if (!status.open(QIODevice::ReadOnly) || !answer.open(QIODevice::ReadOnly))
        return false;
    const bool succeeded = status.readAll().trimmed() == "0";
    *output = answer.readAll();
    status.close();
    answer.close();
    status.remove();
    answer.remove();
    return succeeded;
}

bool run_tool(const QString& tool, const QStringList& arguments, QByteArray* output)
{
    if (!relay_folder().isEmpty())
        return relay_tool(tool, arguments, output);
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(TOOL_TIMEOUT_MS) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return false;
    *output = process.readAllStandardOutput();
    return true;
}

} // namespace

QString poppler_unavailable()
{
    const QString relay = relay_folder();
    if (!relay.isEmpty())
        return QFileInfo(relay).isDir() ? QString() : QStringLiteral("the relay folder %1 is missing").arg(relay);
    for (const char* tool : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is missing: install poppler-utils").arg(QLatin1String(tool));
    }
    return QString();
}

QString poppler(const QString& tool, const QStringList& arguments)
{
    QByteArray output;
    return run_tool(tool, arguments, &output) ? QString::fromUtf8(output) : QString();
}

QString pdf_text(const QString& pdf, int page)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return poppler(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

QString pdf_text_in(const QString& pdf, int page, const QRectF& millimetres)
{
    // At 72 dots per inch pdftotext's crop box is in points.
    const auto points = [](qreal mm) { return QString::number(qRound(mm * 72 / 25.4)); };
    return poppler(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), points(millimetres.x()),
                    QStringLiteral("-y"), points(millimetres.y()), QStringLiteral("-W"), points(millimetres.width()),
                    QStringLiteral("-H"), points(millimetres.height()), pdf, QStringLiteral("-")});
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
    QByteArray png;
    if (!run_tool(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf},
                  &png))
        return QImage();
    return QImage::fromData(png, "PNG");
}
