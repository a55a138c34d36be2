#!/usr/bin/env bash
# Builds Tuckrack and starts it in the demo shell. On a display the demo runs
# until you close it (Esc on the desktop, or close the terminal). With no
# display, or with --screenshot, it runs on a virtual display, takes a
# screenshot once the plugin is up, prints the PNG's path and ends.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

screenshot=no
[ "${1:-}" = "--screenshot" ] && screenshot=yes
[ -z "${DISPLAY:-}" ] && screenshot=yes

bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build build -j "$(nproc)" --target BlackboxDemo >/dev/null

export WINEPREFIX=$PWD/build/wineprefix
bash cmake/wine-prefix.sh "$WINEPREFIX"
wineserver -k 2>/dev/null || true

# A fresh folder each run, with the sample shelves: two of them, on the left
# and top edges, holding Wine's own programs, a folder, a batch file and a
# shell command.
run=$PWD/build/demo-run
rm -rf "$run"
cp -r build/demo "$run"
rm -f "$run/demo.ready" "$run/Tuckrack.rc.in"
# Wine's drive Z: is the root of the file system.
folder="Z:${run//\//\\}\\"
settings=$(<build/demo/Tuckrack.rc.in)
printf '%s\n' "${settings//@DEMO_DIR@/"$folder"}" > "$run/Tuckrack.rc"

if [ $screenshot = no ]; then
  exec cmake/wine-run.sh "$WINEPREFIX" "$run/Blackbox.exe"
fi

shot=$PWD/build/screenshots/tuckrack-demo.png
mkdir -p "$(dirname "$shot")"
xvfb-run -a -s "-screen 0 1024x768x24" bash tools/demo-screenshot.sh "$run" "$shot" --open 1
echo "screenshot: $shot"
