#include "export/record_captions.h"

#include "store/record_schema.h"

namespace {

// The one stored key that is not a field of the form.
const QString ID_KEY = QStringLiteral("id");
const QString ID_CAPTION = QStringLiteral("记录编号");

} // namespace

const QStringList& RecordCaptions::stored_keys()
{
    static const QStringList keys = RecordSchema::stored_keys() + QStringList{ID_KEY};
    return keys;
}

QString RecordCaptions::measure(const QString& key)
{
    if (const RecordSchema::Field* field = RecordSchema::field_of(key))
        return field->caption;
    return key == ID_KEY ? ID_CAPTION : key;
}

QString RecordCaptions::unit(const QString& key)
{
    const RecordSchema::Field* field = RecordSchema::field_of(key);
    return field ? field->unit : QString();
}

QString RecordCaptions::caption(const QString& key)
{
    const RecordSchema::Field* field = RecordSchema::field_of(key);
    if (field && field->eye_pair)
        return field->caption + (key.endsWith(RecordSchema::RIGHT_SUFFIX) ? QStringLiteral(" 右眼") : QStringLiteral(" 左眼"));
    return measure(key);
}
