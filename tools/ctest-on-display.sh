#!/usr/bin/env bash
# Runs ctest on the current display with one Wine server and desktop for all
# tests. Started here, with their output away from ctest's pipes, they do not
# make ctest wait for the last test's server to wind down.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wineprefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p </dev/null >/dev/null 2>&1
wine build/tests/Blackbox.exe --gtest_list_tests </dev/null >/dev/null 2>&1 || true
status=0
# Under a full machine Wine now and then loses a process at its start or
# end; a test that fails is run once more, and both runs are shown.
ctest --test-dir build -j "$(nproc)" --output-on-failure --timeout 900 --repeat until-pass:2 || status=$?
wineserver -k 2>/dev/null || true
exit $status
