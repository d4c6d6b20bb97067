#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading a PDF file back with poppler's tools (poppler-utils), as a person
// searching or copying its text would.

// Why the tools cannot run here; empty when they can.
QString poppler_unavailable();

// What `tool` prints for `arguments`; empty when it fails.
QString poppler(const QString& tool, const QStringList& arguments);

// The text of the whole file, or of page `page` (from 1) alone.
QString pdf_text(const QString& pdf, int page = 0);

// The text of page `page` (from 1) within `millimetres`, measured from the
// page's top left corner.
QString pdf_text_in(const QString& pdf, int page, const QRectF& millimetres);

// Page `page` (from 1) drawn at `dpi` dots per inch; a null image when that fails.
QImage pdf_page_image(const QString& pdf, int page, int dpi);

// The number of pages, or -1.
int pdf_page_count(const QString& pdf);

// Debian ships the tools for Linux only. Under Wine, scripts/windows.sh runs
// them on the Linux side for the suites (KELVARO_POPPLER_RELAY names the
// folder the requests go through); on a Windows PC a test skips when they are
// not on the PATH. Elsewhere their absence is a failure.
#ifdef Q_OS_WIN
#define REQUIRE_POPPLER()                                                                                           \
    do {                                                                                                            \
        if (!poppler_unavailable().isEmpty())                                                                       \
            QSKIP(qPrintable(poppler_unavailable()));                                                               \
    } while (false)
#else
#define REQUIRE_POPPLER() QVERIFY2(poppler_unavailable().isEmpty(), qPrintable(poppler_unavailable()))
#endif
