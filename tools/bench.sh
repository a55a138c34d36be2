#!/usr/bin/env bash
# Builds the benchmark program and prints its figures: opening and repainting
# a shelf against their floors, a broadcast to one of 1000 shelves against
# the same with one, and the cost of starting, deleting, moving and
# dropping. Runs on a virtual display when there is no display.
set -euo pipefail
self="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
cd "$(dirname "$self")/.."
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "${1:-}" = --on-display ]; then
  # One persistent server for the run: the program's timings then hold no
  # server start-up, and its own exit does not wait for the server to wind down.
  wineserver -p </dev/null >/dev/null 2>&1
  status=0
  timeout 900 wine build/bench/Blackbox.exe </dev/null || status=$?
  wineserver -k 2>/dev/null || true
  exit $status
fi

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build build --target panel_bench -j "$(nproc)"

# A server left from the build (or an earlier run) may belong to another display.
wineserver -k 2>/dev/null || true
if [ -n "${DISPLAY:-}" ]; then
  exec bash "$self" --on-display
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$self" --on-display
fi
