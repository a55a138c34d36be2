#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test under Wine
# (on a virtual display when there is no display). Arguments go to ctest in
# place of its default choice (every test but the long soaks), e.g. -L soak.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build build -j "$(nproc)"

# The fuzz targets, a short run of each, unless the arguments ask for a
# choice of ctest's tests alone. A report fails the run, after the tests.
fuzz_status=0
if [ $# -eq 0 ]; then
  bash tools/fuzz.sh "${FUZZ_SECONDS:-20}" || fuzz_status=$?
  [ "$fuzz_status" -eq 0 ] || echo "test: THE FUZZ TARGETS FAILED (above); the Wine tests run all the same"
fi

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
[ "$status" -ne 0 ] || status=$fuzz_status
exit $status
