#include "dialogs/stored_texts.h"

void StoredTexts::remember(const std::string& key, const QString& shown)
{
    shown_when_filled.insert(QString::fromStdString(key), shown);
}

std::optional<std::string> StoredTexts::kept(const StoredObject& stored, const std::string& key,
                                             const QString& shown_now) const
{
    const auto filled = shown_when_filled.constFind(QString::fromStdString(key));
    if (filled == shown_when_filled.constEnd() || *filled != shown_now)
        return std::nullopt;
    // A value that is not a text is saved as the text shown, as always.
    return stored.stored_utf8(key);
}

std::string StoredTexts::kept_or_shown(const StoredObject& stored, const std::string& key,
                                       const QString& shown_now) const
{
    return kept(stored, key, shown_now).value_or(shown_now.toStdString());
}
