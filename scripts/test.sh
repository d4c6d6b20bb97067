#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure_packages.sh build-essential cmake qtbase5-dev nlohmann-json3-dev libquazip1-qt5-dev fonts-wqy-microhei \
  qttranslations5-l10n libbenchmark-dev xvfb xauth x11-utils imagemagick clang libclang-rt-14-dev \
  python3 libx11-6 libxtst6 dbus-daemon at-spi2-core libglib2.0-bin fontconfig desktop-file-utils \
  fonts-noto-color-emoji poppler-utils

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

# Any compiler warning fails the normal build and the fuzz build (Clang, which
# sees the store with warnings of its own). The sanitizer build leaves
# warnings as warnings: the instrumentation blurs GCC's flow analysis, and the
# same sources are already held warning-free by the normal build.
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# any report fails its test. Leaks count, except the toolkit's own in
# tests/lsan.supp (matched on full allocation stacks, hence the slow unwinder).
# The end-to-end tests run the installed release build and are left out.
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_SANITIZE=ON -DKELVARO_BUILD_BENCH=OFF \
  -DKELVARO_WERROR=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -E '^e2e_'

# The data-file reader and the import's CSV and .xlsx readers under libFuzzer,
# which only Clang has, each for a bounded run (KELVARO_FUZZ_SECONDS, 60 by
# default).
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_BUILD_BENCH=OFF \
  -DKELVARO_WERROR=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_store_reader fuzz_csv_reader fuzz_xlsx_reader
ctest --test-dir build/fuzz --output-on-failure -L fuzz
