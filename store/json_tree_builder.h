#pragma once

#include "store/json.h"
#include "store/member_filter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Builds the value of a data file from the JSON parser's events, in time
// linear in the size of the text whatever its shape: the library's own
// builder with a callback searches each finished object's siblings, and its
// ordered objects search their members for every new key, so an array of many
// small objects or an object of many keys would take quadratic time. On the
// way it caps the nesting and leaves out the members `members` drops.
class JsonTreeBuilder {
public:
    // An open-addressing table of an object's members: part of the hash of
    // each name with its position plus one (0: a free slot), small enough to
    // stay in the cache. The hash is keyed at random for each run, so that
    // no file can hold names made to collide in it. Made only once the object
    // grows large; a search of a few members is quicker. A file under the
    // size limit has far fewer than 2^32 members.
    using MemberIndex = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    // Thrown at the first "[" or "{" that has `max_nesting` containers open
    // around it, so a deep file costs no more than its first levels.
    struct NestedTooDeep {
    };

    JsonTreeBuilder(Json& root, const MemberFilter& members, int max_nesting);

    // The parser's event interface (Json::sax_parse).
    bool null();
    bool boolean(bool value);
    bool number_integer(Json::number_integer_t value);
    bool number_unsigned(Json::number_unsigned_t value);
    bool number_float(Json::number_float_t value, const Json::string_t& text);
    bool string(Json::string_t& value);
    bool binary(Json::binary_t& value);
    bool start_object(std::size_t elements);
    bool key(Json::string_t& name);
    bool end_object();
    bool start_array(std::size_t elements);
    bool end_array();
    // The parser's own exception, as Json::parse throws it.
    template <class Error>
    bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/, const Error& error)
    {
        throw error;
    }

private:
    struct Open {
        Json* container;
        MemberIndex index;
    };

    Json* place(Json&& value);
    Json* member_slot(Json::string_t& name);
    void open(Json&& container);
    void close();
    bool drops_scalar();
    bool drops_container();

    Json& root_;
    const MemberFilter& members_;
    const int max_nesting_;
    std::vector<Open> open_;
    // Where the value after the last key goes.
    Json* member_ = nullptr;
    int depth_ = 0;
    // The value after the last key is dropped; `skipping_` counts the
    // containers open inside a dropped value.
    bool drop_next_ = false;
    int skipping_ = 0;
};
