#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One object of a data file (a child or an examination record) as read: all
// its members in their order, whatever their values, so that what the
// program does not change is written back exactly. Callers read and set its
// texts; how it is held and written stays inside the store.
class StoredObject {
public:
    StoredObject(); // an object with no members
    StoredObject(const StoredObject& other);
    StoredObject(StoredObject&& other) noexcept;
    StoredObject& operator=(const StoredObject& other);
    StoredObject& operator=(StoredObject&& other) noexcept;
    ~StoredObject();

    bool has(const std::string& key) const;
    // The value under `key` as text: nothing when the key is missing, the
    // text itself for a string, and the JSON text for any other value
    // (4.6 -> "4.6"), so a hand-edited number is shown rather than lost.
    std::optional<QString> text(const std::string& key) const;
    // text(), or `fallback` when the key is missing.
    QString text_or(const std::string& key, const QString& fallback) const;
    // The stored UTF-8 bytes of a text under `key`; nothing when the key is
    // missing or holds anything but a text.
    std::optional<std::string> stored_utf8(const std::string& key) const;

    // Sets `key` to a text, keeping the member's place when it is there
    // already and adding it last otherwise.
    void set(const std::string& key, const QString& text);
    void set_utf8(const std::string& key, const std::string& utf8);
    // Takes the member away; nothing happens when there is none.
    void remove(const std::string& key);
    // The members' keys, in their order.
    std::vector<std::string> keys() const;

    // Same members, in the same order, with the same values.
    bool operator==(const StoredObject& other) const;
    bool operator!=(const StoredObject& other) const { return !(*this == other); }

    struct Data; // defined by the store (store/stored_object_json.h)

private:
    friend struct StoredObjectAccess;
    std::unique_ptr<Data> data_;
};
