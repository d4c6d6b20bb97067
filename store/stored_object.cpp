#include "store/stored_object.h"

#include "store/field_text.h"
#include "store/stored_object_json.h"

StoredObject::StoredObject()
    : data_(std::make_unique<Data>())
{
}

StoredObject::StoredObject(const StoredObject& other)
    : data_(std::make_unique<Data>(*other.data_))
{
}

// A moved-from object is left empty rather than without data, so that it
// stays usable as any other.
StoredObject::StoredObject(StoredObject&& other) noexcept
    : data_(std::make_unique<Data>())
{
    std::swap(data_, other.data_);
}

StoredObject& StoredObject::operator=(const StoredObject& other)
{
    if (this != &other)
        data_->value = other.data_->value;
    return *this;
}

StoredObject& StoredObject::operator=(StoredObject&& other) noexcept
{
    std::swap(data_, other.data_);
    return *this;
}

StoredObject::~StoredObject() = default;

bool StoredObject::has(const std::string& key) const
{
    return data_->value.is_object() && data_->value.contains(key);
}

std::optional<QString> StoredObject::text(const std::string& key) const
{
    return field_text(data_->value, key);
}

QString StoredObject::text_or(const std::string& key, const QString& fallback) const
{
    return field_text_or(data_->value, key, fallback);
}

std::optional<std::string> StoredObject::stored_utf8(const std::string& key) const
{
    if (!data_->value.is_object())
        return std::nullopt;
    const auto found = data_->value.find(key);
    if (found == data_->value.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

void StoredObject::set(const std::string& key, const QString& text)
{
    data_->value[key] = text.toStdString();
}

void StoredObject::set_utf8(const std::string& key, const std::string& utf8)
{
    data_->value[key] = utf8;
}

void StoredObject::remove(const std::string& key)
{
    if (data_->value.is_object())
        data_->value.erase(key);
}

std::vector<std::string> StoredObject::keys() const
{
    std::vector<std::string> keys;
    if (!data_->value.is_object())
        return keys;
    keys.reserve(data_->value.size());
    for (const auto& member : data_->value.items())
        keys.push_back(member.key());
    return keys;
}

bool StoredObject::operator==(const StoredObject& other) const
{
    return data_->value == other.data_->value;
}
