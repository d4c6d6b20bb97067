#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QBuffer;
class QuaZip;

// The zip package of an .xlsx workbook, held in memory: its parts by name,
// each unpacked only up to a limit, so that a zip bomb is refused rather
// than unpacked. An encrypted workbook (Excel keeps it in an OLE file, not a
// zip) and a zip whose entries are encrypted are refused by name.
class XlsxPackage {
public:
    // `file` names it in errors. A StoreError when the bytes are no workbook.
    XlsxPackage(const QByteArray& bytes, const QString& file);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // The unpacked part, nothing when the package has none of that name
    // (letter case aside). A StoreError when it cannot be unpacked.
    std::optional<QByteArray> part(const QString& name) const;

    const QString& file() const { return file_; }

private:
    QString file_;
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QuaZip> zip_;
};
