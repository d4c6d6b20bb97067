#pragma once

// The store's side of StoredObject: the JSON value it holds. Only the store
// includes this; everyone else sees StoredObject's texts.
#include "store/json.h"
#include "store/stored_object.h"

#include <vector>

struct StoredObject::Data {
    Json value = Json::object();
};

struct StoredObjectAccess {
    static const Json& json(const StoredObject& object) { return object.data_->value; }
    static Json& json(StoredObject& object) { return object.data_->value; }
    static StoredObject wrap(Json value)
    {
        StoredObject object;
        object.data_->value = std::move(value);
        return object;
    }
};

inline const Json& json_of(const StoredObject& object) { return StoredObjectAccess::json(object); }
inline Json& json_of(StoredObject& object) { return StoredObjectAccess::json(object); }
inline StoredObject stored_object_of(Json value) { return StoredObjectAccess::wrap(std::move(value)); }

// The elements of a data file's array, handed over rather than copied: the
// records are the larger part of a read.
inline std::vector<StoredObject> stored_objects_of(Json array)
{
    std::vector<StoredObject> objects;
    objects.reserve(array.size());
    for (Json& element : array.get_ref<Json::array_t&>())
        objects.push_back(stored_object_of(std::move(element)));
    return objects;
}

inline Json array_of(const std::vector<StoredObject>& objects)
{
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(objects.size());
    for (const StoredObject& object : objects)
        array.push_back(json_of(object));
    return array;
}
