#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test under Wine
# (on a virtual display when there is no display).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build build -j "$(nproc)"

export WINEPREFIX=$PWD/build/wineprefix
bash cmake/wine-prefix.sh "$WINEPREFIX"
# A Wine server left from the build (or an earlier run) may belong to another
# display; the tests start their own.
wineserver -k 2>/dev/null || true

status=0
if [ -n "${DISPLAY:-}" ]; then
  ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 300 || status=$?
else
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 300 || status=$?
fi
wineserver -k 2>/dev/null || true
exit $status
