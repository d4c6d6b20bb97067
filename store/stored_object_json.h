#pragma once

// The store's side of StoredObject: the JSON value it holds. Only the store
// includes this; everyone else sees StoredObject's texts.
#include "store/json.h"
#include "store/stored_object.h"

#include <utility>
#include <vector>

struct StoredObject::Data {
    Json value = Json::object();
};

struct StoredObjectAccess {
    static const Json& json(const StoredObject& object) { return object.data_->value; }
    static Json& json(StoredObject& object) { return object.data_->value; }
};

inline const Json& json_of(const StoredObject& object) { return StoredObjectAccess::json(object); }
inline Json& json_of(StoredObject& object) { return StoredObjectAccess::json(object); }

// A JSON value as a Child, a Record or a plain StoredObject.
template <typename Object = StoredObject>
Object stored_object_of(Json value)
{
    Object object;
    json_of(object) = std::move(value);
    return object;
}

// The elements of a data file's array, handed over rather than copied: the
// records are the larger part of a read.
template <typename Object = StoredObject>
std::vector<Object> stored_objects_of(Json array)
{
    std::vector<Object> objects;
    objects.reserve(array.size());
    for (Json& element : array.get_ref<Json::array_t&>())
        objects.push_back(stored_object_of<Object>(std::move(element)));
    return objects;
}

template <typename Object>
Json array_of(const std::vector<Object>& objects)
{
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(objects.size());
    for (const Object& object : objects)
        array.push_back(json_of(object));
    return array;
}
