// S3: the central refresh against reading and parsing every data file once.
#include "fixtures.h"
#include "window_scene.h"

#include "app/main_window.h"

#include <QDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int CHILDREN_TAB = 1;

WindowScene& scene(int children, int records)
{
    const std::string key = "refresh " + std::to_string(children) + "x" + std::to_string(records);
    WindowScene& scene = Fixtures::get<WindowScene>(
        key, [&] { return std::make_shared<WindowScene>(children, records, CHILDREN_TAB); });
    scene.data().activate();
    return scene;
}

void refresh_ours(benchmark::State& state)
{
    WindowScene& s = scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        s.window().load_children();
        WindowScene::delete_replaced();
        state.PauseTiming();
        WindowScene::settle();
        state.ResumeTiming();
    }
}

void refresh_floor(benchmark::State& state)
{
    const QDir dir(scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).data().path());
    for (auto _ : state) {
        const Json children = BenchData::parse_file(dir.filePath(QStringLiteral("children.json")));
        for (const Json& child : children) {
            const QString id = QString::fromStdString(child["id"].get<std::string>());
            const QString file = QStringLiteral("records_") + id + QStringLiteral(".json");
            benchmark::DoNotOptimize(BenchData::parse_file(dir.filePath(file)));
        }
        benchmark::DoNotOptimize(children);
    }
}

void add(const char* scenario, int children, int records)
{
    const std::string name = scenario;
    benchmark::RegisterBenchmark((name + "/ours").c_str(), refresh_ours)
        ->Args({children, records})
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/floor").c_str(), refresh_floor)
        ->Args({children, records})
        ->Unit(benchmark::kMillisecond);
}

[[maybe_unused]] const bool registered = [] {
    add("S3_refresh_1x", 20, 100);
    add("S3_refresh_10x", 20, 1000);
    add("S3_refresh_10x_children", 200, 100);
    return true;
}();

} // namespace
