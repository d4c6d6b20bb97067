#include "support/file_texts.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

// The keys in the order the record form writes them; the test's own
// account, independent of the store's list.
const char* const FORM_KEYS[] = {
    "date", "time", "location", "doctor", "correction_method",
    "naked_right", "naked_left", "corrected_right", "corrected_left",
    "sphere_right", "sphere_left", "cylinder_right", "cylinder_left",
    "axis_right", "axis_left", "iop_right", "iop_left", "pd",
    "axl_right", "axl_left", "k1_right", "k1_left", "k2_right", "k2_left",
    "delta_k_right", "delta_k_left", "wtw_right", "wtw_left",
    "pd_bio_right", "pd_bio_left", "cct_right", "cct_left", "rt_right", "rt_left",
    "notes", "id",
};

} // namespace

QByteArray on_disk(const QByteArray& lf_text)
{
    QByteArray bytes = lf_text;
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return bytes;
}

QByteArray on_disk(const QString& lf_text)
{
    return on_disk(lf_text.toUtf8());
}

QByteArray on_disk(const char* lf_text)
{
    return on_disk(QByteArray(lf_text));
}

QByteArray records_file(std::initializer_list<QString> elements)
{
    return on_disk(QStringLiteral("[\n") + QStringList(elements).join(QStringLiteral(",\n")) + QStringLiteral("\n]"));
}

QString form_record(std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& value : values) {
        if (std::find_if(std::begin(FORM_KEYS), std::end(FORM_KEYS),
                         [&value](const char* key) { return qstrcmp(key, value.first) == 0; })
            == std::end(FORM_KEYS))
            qFatal("the record form has no key %s", value.first);
    }
    QStringList lines;
    for (const char* key : FORM_KEYS) {
        QString text = qstrcmp(key, "correction_method") == 0 ? QStringLiteral("请选择矫正方式") : QString();
        for (const auto& value : values) {
            if (qstrcmp(key, value.first) == 0)
                text = value.second;
        }
        lines << QStringLiteral("    \"%1\": \"%2\"").arg(QString::fromLatin1(key), text);
    }
    return QStringLiteral("  {\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n  }");
}
