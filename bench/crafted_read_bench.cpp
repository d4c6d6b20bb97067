// S6: files only a hand or a program bent on it would make, read as a refresh
// reads every file: many empty objects in one array, many keys in one record.
// Ours reads, checks and builds the records; the floor is a plain parse of
// the same bytes by the JSON library (its default, unordered objects).
#include "store/record_manager.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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

void add(const char* scenario, const QByteArray& text)
{
    benchmark::RegisterBenchmark((std::string(scenario) + "/ours").c_str(), ours, text)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(scenario) + "/floor").c_str(), floor, text)
        ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = [] {
    add("S6_empty_objects", many_objects(100000));
    add("S6_empty_objects_4x", many_objects(400000));
    add("S6_many_keys", many_keys(40000));
    add("S6_many_keys_4x", many_keys(160000));
    return true;
}();

} // namespace
