#!/usr/bin/env bash
# Installs what is missing, builds the 32-bit and the 64-bit plugin with
# everything around them, and runs both test suites under Wine (on a virtual
# display when there is no display), the 64-bit one in a 64-bit prefix.
# Arguments go to ctest in place of its default choice (every test but the
# long soaks), e.g. -L soak; the long soaks and the tests on several
# monitors run in the 32-bit suite only.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build build -j "$(nproc)"
cmake --preset win64 >/dev/null
cmake --build build64 -j "$(nproc)"

# The fuzz targets, a short run of each, unless the arguments ask for a
# choice of ctest's tests alone. A report fails the run, after the tests.
fuzz_status=0
if [ $# -eq 0 ]; then
  bash tools/fuzz.sh "${FUZZ_SECONDS:-20}" || fuzz_status=$?
  [ "$fuzz_status" -eq 0 ] || echo "test: THE FUZZ TARGETS FAILED (above); the Wine tests run all the same"
fi

# A Wine server left from the build (or an earlier run) may belong to another
# display; the tests get their own.
for build in build build64; do WINEPREFIX=$PWD/$build/wineprefix wineserver -k 2>/dev/null || true; done

status=0
if [ -n "${DISPLAY:-}" ]; then
  bash tools/test-suites.sh "$@" || status=$?
else
  xvfb-run -a -s "-screen 0 1280x1024x24" bash tools/test-suites.sh "$@" || status=$?
fi
[ "$status" -ne 0 ] || status=$fuzz_status
exit $status
