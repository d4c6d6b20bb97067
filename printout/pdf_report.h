#pragma once

#include "printout/child_report.h"

#include <QPageLayout>
#include <QString>

// Writes a child's report as a PDF file, A4 portrait. The file is replaced
// only once the whole report has been written; a StoreError names it when
// that fails.
class PdfReport {
public:
    static void write(const QString& path, const ChildReport::Input& input);
    // The same on the page size and margins of `layout`.
    static void write(const QString& path, const ChildReport::Input& input, const QPageLayout& layout);
};
