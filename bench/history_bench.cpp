// S4: the history table of one child, refilled and painted, against the same
// page of the plain window filled the simplest way.
#include "plain_window.h"
#include "timed_action.h"

#include "app/main_window.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int HISTORY_TAB = 3;

std::unique_ptr<WindowScene> scene(WindowScene::Kind kind, int records)
{
    return std::make_unique<WindowScene>(kind, 1, records, HISTORY_TAB);
}

void history_ours(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::ours, static_cast<int>(state.range(0)));
    WindowScene& s = *made;
    time_until_painted(state, s, [&s] { s.ours().load_history(); });
}

void history_floor(benchmark::State& state)
{
    const auto made = scene(WindowScene::Kind::plain, static_cast<int>(state.range(0)));
    WindowScene& s = *made;
    time_until_painted(state, s, [&s] { s.plain().show_history(0); });
}

void add(const char* scenario, int records, int repetitions)
{
    const std::string name = scenario;
    for (const auto& [side, run] : {std::pair{"/ours", history_ours}, std::pair{"/floor", history_floor}}) {
        benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark((name + side).c_str(), run);
        benchmark->Arg(records)->Unit(benchmark::kMillisecond);
        if (repetitions > 0)
            benchmark->Repetitions(repetitions);
    }
}

[[maybe_unused]] const bool registered = [] {
    add("S4_history_1x", 1000, 0);
    // The plain fill of 10,000 rows takes half a minute; three are enough.
    add("S4_history_10x", 10000, 3);
    return true;
}();

} // namespace
