#pragma once

#include "until_painted.h"
#include "window_scene.h"

#include <benchmark/benchmark.h>

// Each iteration times `action` and everything it sets off until the scene's
// page has been painted; `undo`, untimed, then puts the data back.
template <typename Action, typename Undo>
void time_until_painted(benchmark::State& state, WindowScene& scene, Action action, Undo undo)
{
    scene.stage();
    for (auto _ : state) {
        action();
        if (!UntilPainted::wait(&scene.page())) {
            state.SkipWithError("nothing was painted");
            break;
        }
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
}

template <typename Action>
void time_until_painted(benchmark::State& state, WindowScene& scene, Action action)
{
    time_until_painted(state, scene, action, [] {});
}
