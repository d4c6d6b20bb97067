#!/usr/bin/env bash
# Builds the benchmarks in Release and prints, per scenario, our time, the
# floor's time and their ratio (medians of repetitions run side by side), the
# growth from 1x to 10x of the data, and the start-up of the whole program
# against a bare window, with both programs' peak memory.
#   KELVARO_BENCH_REPETITIONS  repetitions per scenario (default 9)
#   KELVARO_BENCH_BUILD        build folder (default build/bench)
# Further arguments go to Google Benchmark, e.g. --benchmark_filter=S1.
# Exits non-zero when a goal was missed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure_packages.sh build-essential cmake qtbase5-dev nlohmann-json3-dev fonts-wqy-microhei \
  libbenchmark-dev

jobs=$(nproc 2>/dev/null || echo 2)
build=${KELVARO_BENCH_BUILD:-build/bench}
repetitions=${KELVARO_BENCH_REPETITIONS:-9}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# A folder of its own leaves the tests out; an existing one keeps its settings.
options=(-DKELVARO_BUILD_BENCH=ON)
[ -f "$build/CMakeCache.txt" ] || options+=(-DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_TESTS=OFF)
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target kelvaro_bench kelvaro_startup_window kelvaro_startup_floor \
  kelvaro_timed_run >/dev/null
bin="$build/bench"

status=0
"$bin/kelvaro_bench" --benchmark_repetitions="$repetitions" "$@" || status=$?

# S6: whole processes, ours and the floor taking turns, after one warm-up run
# each so that both start from a warm file cache.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
data="$scratch/KelvaroData"
"$bin/kelvaro_startup_window" --prepare "$data"

run() { # program [arguments...] -> "milliseconds peak-kB" appended to $scratch/<program>
  local name=$1
  shift
  "$bin/kelvaro_timed_run" "$bin/$name" "$@" 2>>"$scratch/$name.times" >/dev/null
}
run kelvaro_startup_window "$data"
run kelvaro_startup_floor
rm -f "$scratch"/*.times
for _ in $(seq "$repetitions"); do
  run kelvaro_startup_window "$data"
  run kelvaro_startup_floor
done

median() { # column of $scratch/<program>.times
  sort -g -k "$2" "$scratch/$1.times" | awk -v c="$2" '{v[NR] = $c} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ours_ms=$(median kelvaro_startup_window 1)
floor_ms=$(median kelvaro_startup_floor 1)
ours_kb=$(median kelvaro_startup_window 2)
floor_kb=$(median kelvaro_startup_floor 2)

echo
awk -v o="$ours_ms" -v f="$floor_ms" -v om="$ours_kb" -v fm="$floor_kb" -v n="$repetitions" 'BEGIN {
  ratio = o / f
  printf "%-44s %12s %12s %7s %7s\n", "start-up to first frame (median of " n " runs)", "ours", "floor", "ratio", "goal"
  printf "%-44s %9.1f ms %9.1f ms %7.2f %7.2f  %s\n", "S6 start-up: 5 x 50, whole process", o, f, ratio, 1.3, (ratio <= 1.3 ? "met" : "MISSED")
  printf "%-44s %9.1f MB %9.1f MB %7.2f\n", "S6 peak memory (resident)", om / 1024, fm / 1024, om / fm
  exit (ratio <= 1.3 ? 0 : 1)
}' || status=1
exit "$status"
