#!/usr/bin/env bash
# Installs what is missing, builds the program in Release, installs it into
# ./Kelvaro and starts it from there (its data then lives in ./Kelvaro/KelvaroData).
set -euo pipefail
cd "$(dirname "$0")/.."

# The program is a window: without a desktop session Qt could only abort.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Kelvaro 需要图形桌面，请在桌面会话中运行 / Kelvaro needs a desktop session: no DISPLAY or WAYLAND_DISPLAY is set" >&2
  exit 1
fi

bash scripts/ensure_packages.sh build-essential cmake qtbase5-dev nlohmann-json3-dev libquazip1-qt5-dev fonts-wqy-microhei \
  qttranslations5-l10n fonts-noto-color-emoji

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_TESTS=OFF -DKELVARO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"
cmake --install build/release --prefix "$PWD/Kelvaro" >/dev/null
exec "$PWD/Kelvaro/kelvaro" "$@"
