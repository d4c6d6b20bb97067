#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every scenario twice: on the
# offscreen platform, and on an X server of its own (Xvfb, the xcb platform),
# which it starts and stops itself. Per scenario it prints our time and the
# floor's until the result is painted, and their ratio (medians of
# repetitions interleaved in one run), the growth from 1x to 10x of the data
# (interleaved too), and the start-up of the whole program against a bare
# window and against the same pages built plainly, with peak memory.
#   KELVARO_BENCH_REPETITIONS  repetitions per scenario (default 9)
#   KELVARO_BENCH_BUILD        build folder (default build/bench)
#   KELVARO_BENCH_PLATFORMS    platforms to run (default "offscreen xcb")
#   KELVARO_BENCH_DISPLAY      X display number for Xvfb (default: the first free from 99)
# Further arguments go to Google Benchmark, e.g. --benchmark_filter=S1.
# Exits non-zero when a goal was missed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure_packages.sh build-essential cmake qtbase5-dev nlohmann-json3-dev libquazip1-qt5-dev fonts-wqy-microhei \
  libbenchmark-dev xvfb

jobs=$(nproc 2>/dev/null || echo 2)
build=${KELVARO_BENCH_BUILD:-build/bench}
repetitions=${KELVARO_BENCH_REPETITIONS:-9}
platforms=${KELVARO_BENCH_PLATFORMS:-offscreen xcb}

# A folder of its own leaves the tests out; an existing one keeps its settings.
options=(-DKELVARO_BUILD_BENCH=ON)
[ -f "$build/CMakeCache.txt" ] || options+=(-DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_TESTS=OFF)
cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target kelvaro_bench kelvaro_startup_window kelvaro_startup_floor \
  kelvaro_startup_pages kelvaro_timed_run >/dev/null
bin="$build/bench"

scratch=$(mktemp -d)
xvfb_pid=
stop() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop EXIT

# An X server of its own, 1400 x 1000 like a small laptop screen, on
# KELVARO_BENCH_DISPLAY or the first free display number from 99 on; the
# pointer rests in its middle, over the window.
start_xvfb() {
  local number=${KELVARO_BENCH_DISPLAY:-}
  if [ -z "$number" ]; then
    number=99
    while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do
      number=$((number + 1))
    done
  fi
  Xvfb ":$number" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$number"
  local tries
  for tries in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$number" ] && return 0
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

realistic="$scratch/realistic/KelvaroData"
heavy="$scratch/heavy/KelvaroData"
"$bin/kelvaro_startup_window" --prepare "$realistic" 5 40
"$bin/kelvaro_startup_window" --prepare "$heavy" 20 400

run() { # label program [arguments...] -> "milliseconds peak-kB" appended to $scratch/<label>.times
  local label=$1 program=$2
  shift 2
  "$bin/kelvaro_timed_run" "$bin/$program" "$@" 2>>"$scratch/$label.times" >/dev/null
}

# Ours and the floors take turns, after one warm-up run each, so that all
# start from a warm file cache. The floors are plain Qt programs and so load
# the OpenGL integration that ours leaves out; the "no GL" floors leave it
# out too.
startup_runs() {
  local round
  for round in warm-up $(seq "$repetitions"); do
    run ours kelvaro_startup_window "$realistic"
    run bare kelvaro_startup_floor
    run pages kelvaro_startup_pages "$realistic"
    QT_XCB_GL_INTEGRATION=none run bare_nogl kelvaro_startup_floor
    QT_XCB_GL_INTEGRATION=none run pages_nogl kelvaro_startup_pages "$realistic"
    run ours_heavy kelvaro_startup_window "$heavy"
    run pages_heavy kelvaro_startup_pages "$heavy"
    [ "$round" != warm-up ] || rm -f "$scratch"/*.times
  done
}

median() { # label column
  sort -g -k "$2" "$scratch/$1.times" | awk -v c="$2" '{v[NR] = $c} END {
    if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

startup_report() { # -> status
  local line ours_label floor_label what goal
  printf '\n%-48s %10s %10s %7s %7s\n' "start-up to first frame (median of $repetitions runs)" ours floor ratio goal
  local failed=0
  while IFS='|' read -r ours_label floor_label what goal; do
    local o f om fm
    o=$(median "$ours_label" 1) f=$(median "$floor_label" 1)
    om=$(median "$ours_label" 2) fm=$(median "$floor_label" 2)
    awk -v o="$o" -v f="$f" -v om="$om" -v fm="$fm" -v what="$what" -v goal="$goal" 'BEGIN {
      ratio = o / f
      verdict = goal == "-" ? "" : (ratio <= goal ? "met" : "MISSED")
      printf "%-48s %7.1f ms %7.1f ms %7.2f %7s  %s\n", what, o, f, ratio, goal, verdict
      printf "%-48s %7.1f MB %7.1f MB %7.2f\n", "  peak memory (resident)", om / 1024, fm / 1024, om / fm
      exit (verdict == "MISSED")
    }' || failed=1
  done <<'EOF'
ours|pages|S6 5 x 40 against the same pages, plain|1.3
ours|bare|S6 5 x 40 against a bare five-tab window|1.6
ours|pages_nogl|S6 5 x 40 against the same pages, no GL|-
ours|bare_nogl|S6 5 x 40 against the bare window, no GL|-
ours_heavy|pages_heavy|S6 20 x 400 against the same pages, plain|-
EOF
  return "$failed"
}

status=0
for platform in $platforms; do
  export QT_QPA_PLATFORM=$platform
  if [ "$platform" = xcb ]; then
    start_xvfb
  fi
  echo
  echo "=== platform: $platform${DISPLAY:+ (Xvfb $DISPLAY)}"
  "$bin/kelvaro_bench" --benchmark_repetitions="$repetitions" "$@" || status=$?
  rm -f "$scratch"/*.times
  startup_runs
  startup_report || status=1
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    unset DISPLAY
  fi
done
exit "$status"
