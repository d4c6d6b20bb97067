#!/usr/bin/env bash
# Renders packaging/kelvaro.svg into the PNG sizes built into the program as
# its window icon (packaging/icons/). Run it after changing the SVG and commit
# the PNGs: building the program then needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure_packages.sh librsvg2-bin

for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "packaging/icons/kelvaro-$size.png" packaging/kelvaro.svg
done
