// S1 and S2: reading and rewriting one child's records file.
#include "bench_data.h"
#include "fixtures.h"

#include "store/record_manager.h"
#include "store/stored_object_json.h"

#include <QDateTime>
#include <QSaveFile>

#include <benchmark/benchmark.h>

namespace {

constexpr int RECORDS = 1000;

struct StoreScene {
    StoreScene()
        : data(1, RECORDS)
        , original(BenchData::read_file(data.records_file(0)))
    {
    }
    BenchData data;
    const QByteArray original;
    const Json fields = BenchData::new_record_fields();
};

StoreScene& scene()
{
    StoreScene& scene = Fixtures::get<StoreScene>("store", [] { return std::make_shared<StoreScene>(); });
    scene.data.activate();
    return scene;
}

void floor_write(const QString& path, const Json& array)
{
    const std::string text = array.dump(2, ' ', false, Json::error_handler_t::replace);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size()))
            != static_cast<qint64>(text.size()) || !file.commit())
        throw std::runtime_error("cannot write");
}

void read_ours(benchmark::State& state)
{
    scene();
    const QString id = BenchData::child_id(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordManager::get_records(id));
}

// What the home summary reads of each record.
void read_fields_ours(benchmark::State& state)
{
    scene();
    const QString id = BenchData::child_id(0);
    const std::vector<std::string> keys = {"date", "naked_right", "naked_left", "sphere_right", "sphere_left"};
    for (auto _ : state)
        benchmark::DoNotOptimize(RecordManager::get_record_fields(id, keys));
}

void read_floor(benchmark::State& state)
{
    StoreScene& s = scene();
    const QString path = s.data.records_file(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(BenchData::parse_file(path));
}

// Each addition starts again from the same 1,000 records.
void restore(benchmark::State& state, const StoreScene& s)
{
    state.PauseTiming();
    BenchData::write_file(s.data.records_file(0), s.original);
    state.ResumeTiming();
}

void write_ours(benchmark::State& state)
{
    StoreScene& s = scene();
    const QString id = BenchData::child_id(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(RecordManager::add_record(id, stored_object_of<Record>(s.fields)));
        restore(state, s);
    }
}

void write_floor(benchmark::State& state)
{
    StoreScene& s = scene();
    const QString path = s.data.records_file(0);
    for (auto _ : state) {
        Json records = BenchData::parse_file(path);
        Json record = s.fields;
        record["id"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
        records.insert(records.begin(), record);
        floor_write(path, records);
        benchmark::DoNotOptimize(record);
        restore(state, s);
    }
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("S1_read/ours", read_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("S1_read/floor", read_floor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("S1_read_fields/ours", read_fields_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("S1_read_fields/floor", read_floor)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("S2_write/ours", write_ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("S2_write/floor", write_floor)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
