#pragma once

#include "store/stored_object.h"

#include <QHash>
#include <QString>

#include <optional>
#include <string>

// What a form's free-text fields showed once filled from a stored object, so
// that every such field the user left alone gives back the stored text
// exactly. A widget cannot always show a text as stored (a CR LF or a lone CR
// in a notes field), and saving what it shows instead would change a field
// nobody touched.
class StoredTexts {
public:
    // `shown`: what the field shows right after it was filled from the object.
    void remember(const std::string& key, const QString& shown);

    // The object's text under `key` when the field still shows what it was
    // filled with; nothing when the field was changed or held no text.
    std::optional<std::string> kept(const StoredObject& stored, const std::string& key,
                                    const QString& shown_now) const;

    // kept(), or else what the field shows now, as UTF-8.
    std::string kept_or_shown(const StoredObject& stored, const std::string& key,
                              const QString& shown_now) const;

private:
    QHash<QString, QString> shown_when_filled;
};
