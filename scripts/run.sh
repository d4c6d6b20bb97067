#!/usr/bin/env bash
# Installs what is missing, builds the program in Release, installs it into
# ./Kelvaro and starts it from there (its data then lives in ./Kelvaro/KelvaroData).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure_packages.sh build-essential cmake qtbase5-dev nlohmann-json3-dev fonts-wqy-microhei \
  fonts-noto-color-emoji

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_TESTS=OFF -DKELVARO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
cmake --install build/release --prefix "$PWD/Kelvaro" >/dev/null
exec "$PWD/Kelvaro/kelvaro" "$@"
