#!/usr/bin/env bash
# Runs the 32-bit and the 64-bit test suites on the current display, each
# with its own Wine server and prefix; tools/test.sh calls it directly or
# under xvfb-run (a script of its own, since xvfb-run's shell passes no
# exported bash function on).
#   test-suites.sh [CTEST ARGS...]
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
status=0
TUCKRACK_BUILD_DIR=build bash tools/ctest-on-display.sh "$@" || status=$?
# The long soaks and the desktops of several monitors would only repeat in
# 64 bits what they show in 32: neither depends on the width of a pointer.
TUCKRACK_BUILD_DIR=build64 WINEARCH=win64 bash tools/ctest-on-display.sh "$@" -LE 'soak|screens' || status=$?
exit $status
