#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test under Wine
# (on a virtual display when there is no display). Arguments go to ctest in
# place of its default choice (every test but the long soaks), e.g. -L soak.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build build -j "$(nproc)"

export WINEPREFIX=$PWD/build/wineprefix
# A Wine server left from the build (or an earlier run) may belong to another
# display; the tests get their own.
wineserver -k 2>/dev/null || true
status=0
if [ -n "${DISPLAY:-}" ]; then
  bash tools/ctest-on-display.sh "$@" || status=$?
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/ctest-on-display.sh "$@" || status=$?
fi
exit $status
