#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure_packages.sh build-essential cmake qtbase5-dev nlohmann-json3-dev fonts-wqy-microhei \
  libbenchmark-dev xvfb xauth x11-utils imagemagick clang libclang-rt-14-dev

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
