#!/usr/bin/env bash
# Installs the dependencies, builds the release preset, packs the demo
# publication examples/tour and plays it. Without a display it plays it in a
# virtual X server (Xvfb); pass --headless to play without any display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
tour=build/release/examples/tour/tour.exe
if [[ -n "${DISPLAY:-}" || " $* " == *" --headless "* ]]; then
  exec build/release/bin/quarvel "$@" "$tour"
fi
echo "play: no DISPLAY, playing in a virtual X server (Xvfb)"
exec bash tests/e2e/with_display.sh --wm --timeout 86400 -- build/release/bin/quarvel "$@" "$tour"
