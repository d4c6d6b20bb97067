#include "dialogs/stored_texts.h"

void StoredTexts::remember(const std::string& key, const QString& shown)
{
    shown_when_filled.insert(QString::fromStdString(key), shown);
}

std::optional<std::string> StoredTexts::kept(const nlohmann::ordered_json& stored, const std::string& key,
                                             const QString& shown_now) const
{
    const auto filled = shown_when_filled.constFind(QString::fromStdString(key));
    if (filled == shown_when_filled.constEnd() || *filled != shown_now || !stored.is_object())
        return std::nullopt;
    const auto found = stored.find(key);
    // A value that is not a text is saved as the text shown, as always.
    if (found == stored.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::string StoredTexts::kept_or_shown(const nlohmann::ordered_json& stored, const std::string& key,
                                       const QString& shown_now) const
{
    return kept(stored, key, shown_now).value_or(shown_now.toStdString());
}
