#pragma once

#include <QByteArray>
#include <QString>

// The text of a CSV or tab-separated file, whichever way a spreadsheet wrote
// it: UTF-8 with or without a byte-order mark, UTF-16 with one (Excel's
// "Unicode text"), or GB18030, of which GBK is a part (what Excel and WPS
// write on a Chinese Windows).
class TextEncoding {
public:
    struct Decoded {
        QString text;
        QString encoding; // shown to the parent: "UTF-8", "UTF-8（带 BOM）", "UTF-16", "GB18030（GBK）"
    };

    // A StoreError naming `file` and the line of the first byte that fits
    // none of them.
    static Decoded decode(const QByteArray& bytes, const QString& file);
};
