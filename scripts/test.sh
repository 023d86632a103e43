#!/usr/bin/env bash
# Installs the dependencies, builds the debug preset (ASan, UBSan, fuzz targets)
# and runs every test: unit, end-to-end (headless and under Xvfb) and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset debug
cmake --build --preset debug -j "$jobs"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
ctest --preset debug -j "$jobs" "$@"
