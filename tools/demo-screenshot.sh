#!/usr/bin/env bash
# On the display given by the environment: starts the demo in RUN, waits until
# it says the plugin is up, saves the screen to SHOT, and ends the demo.
set -euo pipefail
run=$1 shot=$2
shift 2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/cmake/wine-run.sh" "$WINEPREFIX" "$run/Blackbox.exe" "$@" &
demo=$!
for _ in $(seq 1 600); do
  [ -f "$run/demo.ready" ] && break
  kill -0 $demo 2>/dev/null || { echo "the demo ended before it was ready" >&2; exit 1; }
  sleep 0.1
done
[ -f "$run/demo.ready" ] || { echo "the demo did not come up within a minute" >&2; kill $demo; exit 1; }
result=$(tr -d '\r\n' < "$run/demo.ready")
[ "$result" = 0 ] || echo "the plugin did not start (beginPlugin returned $result)" >&2
# Wine hands painted windows to the X server a moment after they are painted.
sleep 1
import -window root "$shot"
wineserver -k 2>/dev/null || true
wait $demo 2>/dev/null || true
