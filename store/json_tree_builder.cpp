#include "store/json_tree_builder.h"

#include <QRandomGenerator>

#include <cstring>
#include <string>
#include <utility>

namespace {

// Below this many members a search of the object is quicker than an index.
constexpr std::size_t INDEXED_FROM = 16;

// Depth of the members of an element of the array: the root array and the
// element are open.
constexpr std::size_t ELEMENT_MEMBER = 2;

using Members = Json::object_t::Container;

// Room for at least twice `members` names, a power of two.
std::size_t index_size_for(std::size_t members)
{
    std::size_t size = 64;
    while (size < 2 * members)
        size *= 2;
    return size;
}

std::uint64_t rotated(std::uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

// SipHash-1-3 under a key drawn at random once a run. The standard library's
// string hash is the same everywhere and, for libstdc++'s, colliding names can
// be worked out by hand: a file of such names made every new member search
// all the others. Nobody can make names collide under a key they cannot know.
class KeyedHash {
public:
    KeyedHash()
    {
        QRandomGenerator* random = QRandomGenerator::system();
        k0_ = random->generate64();
        k1_ = random->generate64();
    }

    std::uint64_t operator()(const std::string& text) const
    {
        std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0_;
        std::uint64_t v1 = 0x646f72616e646f6dULL ^ k1_;
        std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0_;
        std::uint64_t v3 = 0x7465646279746573ULL ^ k1_;
        const auto round = [&]() {
            v0 += v1;
            v1 = rotated(v1, 13) ^ v0;
            v0 = rotated(v0, 32);
            v2 += v3;
            v3 = rotated(v3, 16) ^ v2;
            v0 += v3;
            v3 = rotated(v3, 21) ^ v0;
            v2 += v1;
            v1 = rotated(v1, 17) ^ v2;
            v2 = rotated(v2, 32);
        };
        const char* const data = text.data();
        const std::size_t whole = text.size() - text.size() % 8;
        for (std::size_t i = 0; i < whole; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, 8);
            v3 ^= word;
            round();
            v0 ^= word;
        }
        std::uint64_t last = std::uint64_t(text.size()) << 56;
        for (std::size_t i = whole; i < text.size(); ++i)
            last |= std::uint64_t(static_cast<unsigned char>(data[i])) << (8 * (i - whole));
        v3 ^= last;
        round();
        v0 ^= last;
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }

private:
    std::uint64_t k0_ = 0;
    std::uint64_t k1_ = 0;
};

std::uint32_t hash_of(const std::string& name)
{
    static const KeyedHash hash;
    return static_cast<std::uint32_t>(hash(name));
}

// The slot that holds `name`, or the free one where it belongs.
std::size_t slot_of(const JsonTreeBuilder::MemberIndex& index, const Members& list, std::uint32_t hash,
                    const std::string& name)
{
    const std::size_t mask = index.size() - 1;
    std::size_t slot = hash & mask;
    while (index[slot].second != 0
           && (index[slot].first != hash || list[index[slot].second - 1].first != name))
        slot = (slot + 1) & mask;
    return slot;
}

void rebuild(JsonTreeBuilder::MemberIndex& index, const Members& list)
{
    index.assign(index_size_for(2 * list.size()), {0, 0});
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::uint32_t hash = hash_of(list[i].first);
        index[slot_of(index, list, hash, list[i].first)] = {hash, static_cast<std::uint32_t>(i + 1)};
    }
}

} // namespace

JsonTreeBuilder::JsonTreeBuilder(Json& root, const MemberFilter& members, int max_nesting)
    : root_(root)
    , members_(members)
    , max_nesting_(max_nesting)
{
}

Json* JsonTreeBuilder::place(Json&& value)
{
    if (open_.empty()) {
        root_ = std::move(value);
        return &root_;
    }
    Json& parent = *open_.back().container;
    if (parent.is_array()) {
        auto& elements = parent.get_ref<Json::array_t&>();
        elements.push_back(std::move(value));
        return &elements.back();
    }
    *member_ = std::move(value);
    return member_;
}

// A repeated name keeps its first place and takes the last value, as in the
// library's own reading.
Json* JsonTreeBuilder::member_slot(Json::string_t& name)
{
    Open& top = open_.back();
    auto& list = static_cast<Members&>(top.container->get_ref<Json::object_t&>());
    if (list.size() < INDEXED_FROM) {
        for (auto& member : list) {
            if (member.first == name)
                return &member.second;
        }
    } else {
        if (2 * (list.size() + 1) > top.index.size())
            rebuild(top.index, list);
        const std::uint32_t hash = hash_of(name);
        const std::size_t slot = slot_of(top.index, list, hash, name);
        if (top.index[slot].second != 0)
            return &list[top.index[slot].second - 1].second;
        top.index[slot] = {hash, static_cast<std::uint32_t>(list.size() + 1)};
    }
    list.emplace_back(std::move(name), Json());
    return &list.back().second;
}

void JsonTreeBuilder::open(Json&& container)
{
    if (depth_ >= max_nesting_)
        throw NestedTooDeep();
    ++depth_;
    if (drops_container())
        return;
    open_.push_back({place(std::move(container)), {}});
}

void JsonTreeBuilder::close()
{
    --depth_;
    if (skipping_ > 0)
        --skipping_;
    else
        open_.pop_back();
}

bool JsonTreeBuilder::drops_scalar()
{
    if (skipping_ > 0)
        return true;
    const bool dropped = drop_next_;
    drop_next_ = false;
    return dropped;
}

bool JsonTreeBuilder::drops_container()
{
    if (skipping_ > 0 || drop_next_) {
        drop_next_ = false;
        ++skipping_;
        return true;
    }
    return false;
}

bool JsonTreeBuilder::null()
{
    if (!drops_scalar())
        place(Json(nullptr));
    return true;
}

bool JsonTreeBuilder::boolean(bool value)
{
    if (!drops_scalar())
        place(Json(value));
    return true;
}

bool JsonTreeBuilder::number_integer(Json::number_integer_t value)
{
    if (!drops_scalar())
        place(Json(value));
    return true;
}

bool JsonTreeBuilder::number_unsigned(Json::number_unsigned_t value)
{
    if (!drops_scalar())
        place(Json(value));
    return true;
}

bool JsonTreeBuilder::number_float(Json::number_float_t value, const Json::string_t& /*text*/)
{
    if (!drops_scalar())
        place(Json(value));
    return true;
}

bool JsonTreeBuilder::string(Json::string_t& value)
{
    if (!drops_scalar())
        place(Json(std::move(value)));
    return true;
}

bool JsonTreeBuilder::binary(Json::binary_t& value)
{
    if (!drops_scalar())
        place(Json(std::move(value)));
    return true;
}

bool JsonTreeBuilder::start_object(std::size_t /*elements*/)
{
    open(Json::object());
    return true;
}

bool JsonTreeBuilder::key(Json::string_t& name)
{
    if (skipping_ > 0)
        return true;
    if (open_.size() == ELEMENT_MEMBER && !members_.keeps_all() && !members_.keeps(name)) {
        drop_next_ = true;
        return true;
    }
    member_ = member_slot(name);
    return true;
}

bool JsonTreeBuilder::end_object()
{
    close();
    return true;
}

bool JsonTreeBuilder::start_array(std::size_t /*elements*/)
{
    open(Json::array());
    return true;
}

bool JsonTreeBuilder::end_array()
{
    close();
    return true;
}
