#include "store/field_text.h"

std::optional<QString> field_text(const Json& object, const std::string& key)
{
    if (!object.is_object())
        return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    if (found->is_string())
        return stored_text(found->get_ref<const std::string&>());
    return QString::fromStdString(found->dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString field_text_or(const Json& object, const std::string& key, const QString& fallback)
{
    return field_text(object, key).value_or(fallback);
}
