#include "printout/pdf_report.h"

#include "store/shown_path.h"
#include "store/store_error.h"
#include "store/whole_file.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

void PdfReport::write(const QString& path, const ChildReport::Input& input)
{
    write(path, input,
          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
}

void PdfReport::write(const QString& path, const ChildReport::Input& input, const QPageLayout& layout)
{
    // Made in memory, then saved whole, so that a failure leaves no cut-off
    // report and an older file of that name stays as it was.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(300);
        writer.setPageLayout(layout);
        writer.setTitle(QStringLiteral("视力检查报告"));
        writer.setCreator(QStringLiteral("Kelvaro"));
        if (!ChildReport::paint(writer, input))
            throw StoreError(QStringLiteral("无法生成 PDF 报告 “%1”").arg(shown_path(path)));
    }
    WholeFile::write(path, pdf.data());
}
