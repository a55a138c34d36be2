#!/usr/bin/env bash
# Runs ctest on the current display with one Wine server and desktop for all
# tests. Started here, with their output away from ctest's pipes, they do not
# make ctest wait for the last test's server to wind down, nor for the
# desktop the first program of a new server starts (ctest's listing of the
# tests waits for that until its 120 s limit, then fails).
#   ctest-on-display.sh [CTEST ARGS...]
# With no arguments it runs every test but the long soaks (label "soak");
# arguments replace that choice, e.g. "-L soak" runs only the long soaks.
# TUCKRACK_BUILD_DIR names the build folder (build, or build64 for the 64-bit build,
# whose missing prefix WINEARCH=win64 makes a 64-bit one).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${TUCKRACK_BUILD_DIR:-build}
export WINEPREFIX=$PWD/$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
bash cmake/wine-prefix.sh "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine "$build/tests/Blackbox.exe" --gtest_list_tests </dev/null >/dev/null 2>&1 || true

selection=("$@")
[ "${#selection[@]}" -gt 0 ] || selection=(-LE soak)
log=$build/Testing/ctest-output.log
mkdir -p "$build/Testing"

# A failing test fails the run. The one exception: a test whose process was
# killed by a signal, or that Wine could not start at all (Wine itself
# failing, not the test: no line of the test ran), runs once more, and the
# summary says so loudly.
set +e
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure --timeout 300 "${selection[@]}" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  # ctest marks a test that died from a signal "***Exception: <signal>".
  # Wine's start.exe says "ShellExecuteEx failed" when it could not start the
  # program; ctest shows that as the failed test's only output.
  mapfile -t killed < <({
    sed -n -E 's/^.*Test +#[0-9]+: ([^ ]+) \.*\*\*\*Exception: .*$/\1/p' "$log"
    awk '/Test +#[0-9]+: .*\*\*\*Failed/ { name = $0; sub(/^.*Test +#[0-9]+: /, "", name); sub(/ .*$/, "", name); next }
         /^ *(Start +[0-9]+:|[0-9]+\/[0-9]+ Test)/ { name = "" }
         name != "" && /ShellExecuteEx failed/ { print name; name = "" }' "$log"
  } | sort -u)
  mapfile -t failed < <(sed -E 's/^[0-9]+://' "$build/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | sort -u)
  others=$(comm -23 <(printf '%s\n' "${failed[@]}") <(printf '%s\n' "${killed[@]}") | grep -c . || true)
  if [ "${#killed[@]}" -gt 0 ]; then
    echo
    echo "################################################################"
    echo "# KILLED BY A SIGNAL OR NEVER STARTED, RUN ONCE MORE: ${killed[*]}"
    echo "################################################################"
    pattern=$(printf '^%s$|' "${killed[@]}" | sed -e 's/\./\\./g' -e 's/|$//')
    rerun=0
    ctest --test-dir "$build" --output-on-failure --timeout 300 -R "$pattern" || rerun=$?
    echo "# the second run of the killed tests $([ "$rerun" -eq 0 ] && echo passed || echo FAILED)"
    [ "$others" -eq 0 ] && status=$rerun
  fi
fi
wineserver -k 2>/dev/null || true
exit "$status"
