// S3: the central refresh until the children tab is painted, against the
// plain window parsing every file once and filling the same pages.
#include "plain_window.h"
#include "timed_action.h"

#include "app/main_window.h"

#include <memory>
#include <string>

namespace {

constexpr int CHILDREN_TAB = 1;

std::unique_ptr<WindowScene> scene(WindowScene::Kind kind, const benchmark::State& state)
{
    const int children = static_cast<int>(state.range(0));
    const int records = static_cast<int>(state.range(1));
    return std::make_unique<WindowScene>(kind, children, records, CHILDREN_TAB);
}

void refresh_ours(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::ours, state);
    WindowScene& s = *made;
    time_until_painted(state, s, [&s] { s.ours().load_children(); });
}

void refresh_floor(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::plain, state);
    WindowScene& s = *made;
    time_until_painted(state, s, [&s] { s.plain().refresh(); });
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
    add("S3_refresh_realistic", 5, 40);
    add("S3_refresh_heavy", 20, 400);
    add("S3_refresh_1x", 20, 100);
    add("S3_refresh_10x", 20, 1000);
    add("S3_refresh_10x_children", 200, 100);
    return true;
}();

} // namespace
