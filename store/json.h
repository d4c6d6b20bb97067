#pragma once

#include <nlohmann/json.hpp>

// A stored JSON value. Ordered, so that an object keeps its members in the
// order they were read and is written back in it.
using Json = nlohmann::ordered_json;
