// S6: files only a hand or a program bent on it would make, read as a refresh
// reads every file: many empty objects in one array, many keys in one record,
// and many keys chosen to collide in a hash table of the standard library's
// string hash. Ours reads, checks and builds the records; the floor is a
// plain parse of the same bytes by the JSON library (its default objects).
#include "store/record_manager.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

// [{"id":"0"},{"id":"1"},...]: empty but for the id every record needs.
QByteArray many_objects(int count)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "{\"id\":\"" : ",{\"id\":\"";
        text += QByteArray::number(i);
        text += "\"}";
    }
    return text + "]";
}

// [{"k0":"","k1":"",...,"id":"1"}]
QByteArray many_keys(int count)
{
    QByteArray text = "[{";
    for (int i = 0; i < count; ++i) {
        text += "\"k";
        text += QByteArray::number(i);
        text += "\":\"\",";
    }
    return text + "\"id\":\"1\"}]";
}

// Names of 16 bytes that libstdc++'s std::hash<std::string> maps to one value,
// to the last bit. Its hash folds each 8-byte block b into its state as
// state = (state ^ mix(b)) * M, with mix(b) = shift(b * M) * M and
// shift(v) = v ^ (v >> 47), all of which can be undone: for any first block
// the second one that brings the state to a chosen value can be worked out.
// Second blocks are kept when every byte is below 0x80 and not 0, so that the
// name is UTF-8 (control characters written as \u escapes).
class CollidingNames {
public:
    CollidingNames()
    {
        inverse_ = MUL;
        for (int i = 0; i < 6; ++i)
            inverse_ *= 2 - MUL * inverse_;
    }

    // The next name, its first block "k" and `counter` in base 64, which
    // goes on past the first blocks whose second block is no plain text.
    std::string next(std::uint64_t& counter) const
    {
        static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_-";
        const std::uint64_t start = SEED ^ (16 * MUL);
        for (;; ++counter) {
            std::string name(16, 'k');
            for (int i = 0; i < 7; ++i)
                name[std::size_t(7 - i)] = digits[(counter >> (6 * i)) & 63];
            std::uint64_t first = 0;
            std::memcpy(&first, name.data(), 8);
            const std::uint64_t second = unmix(((start ^ mix(first)) * MUL) ^ TARGET);
            if (!plain(second))
                continue;
            std::memcpy(&name[8], &second, 8);
            ++counter;
            return name;
        }
    }

private:
    static constexpr std::uint64_t MUL = (std::uint64_t(0xc6a4a793UL) << 32) + 0x5bd1e995UL;
    static constexpr std::uint64_t SEED = 0xc70f6907UL;
    // The state every name brings the hash to before its last step.
    static constexpr std::uint64_t TARGET = 0x0123456789abcdefULL;

    static std::uint64_t shift(std::uint64_t v) { return v ^ (v >> 47); }
    static std::uint64_t mix(std::uint64_t block) { return shift(block * MUL) * MUL; }
    std::uint64_t unmix(std::uint64_t mixed) const { return shift(mixed * inverse_) * inverse_; }

    static bool plain(std::uint64_t block)
    {
        for (int i = 0; i < 8; ++i) {
            const auto byte = static_cast<unsigned char>(block >> (8 * i));
            if (byte == 0 || byte >= 0x80)
                return false;
        }
        return true;
    }

    std::uint64_t inverse_ = 0;
};

void append_json_string(QByteArray& text, const std::string& value)
{
    text += '"';
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            text += escape;
        } else {
            text += c;
        }
    }
    text += '"';
}

// [{"<name>":"",...,"id":"1"}] with `count` names that collide; whether they
// do with this build's standard library is told in the benchmark's label.
QByteArray colliding_keys(int count, bool& collide)
{
    const CollidingNames names;
    std::uint64_t counter = 0;
    QByteArray text = "[{";
    std::size_t first_hash = 0;
    collide = true;
    for (int i = 0; i < count; ++i) {
        const std::string name = names.next(counter);
        const std::size_t hash = std::hash<std::string>()(name);
        first_hash = i == 0 ? hash : first_hash;
        collide = collide && hash == first_hash;
        append_json_string(text, name);
        text += ":\"\",";
    }
    return text + "\"id\":\"1\"}]";
}

const QString PATH = QStringLiteral("crafted.json");

void ours(benchmark::State& state, const QByteArray& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordManager::parse_records(text, PATH));
}

void floor(benchmark::State& state, const QByteArray& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text.constBegin(), text.constEnd()));
}

void add(const char* scenario, const QByteArray& text, const char* label = "")
{
    const std::string shown = label;
    benchmark::RegisterBenchmark((std::string(scenario) + "/ours").c_str(),
                                 [text, shown](benchmark::State& state) {
                                     ours(state, text);
                                     state.SetLabel(shown);
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(scenario) + "/floor").c_str(), floor, text)
        ->Unit(benchmark::kMillisecond);
}

const char* collision_label(bool collide)
{
    return collide ? "names collide in std::hash" : "names do NOT collide in this library's std::hash";
}

[[maybe_unused]] const bool registered = [] {
    add("S6_empty_objects", many_objects(100000));
    add("S6_empty_objects_4x", many_objects(400000));
    add("S6_many_keys", many_keys(40000));
    add("S6_many_keys_4x", many_keys(160000));
    bool collide = false;
    const QByteArray colliding = colliding_keys(80000, collide);
    add("S6_colliding_keys", colliding, collision_label(collide));
    const QByteArray colliding_2x = colliding_keys(160000, collide);
    add("S6_colliding_keys_2x", colliding_2x, collision_label(collide));
    return true;
}();

} // namespace
