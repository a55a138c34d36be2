#!/usr/bin/env bash
# Builds Tuckrack and starts it in the demo shell. On a display the demo runs
# until you close it (Esc on the desktop, or close the terminal). With no
# display, or with --screenshot, it runs on a virtual display, takes a
# screenshot once the plugin is up, prints the PNG's path and ends.
#   run-demo.sh [--help] [--screenshot] [--monitors 2|3] [--dpi 144|192]
#               [--open N]... [--tooltip P] [--menu N] [--edit P]
# --monitors and --dpi run it on a virtual desktop of that many monitors, or
# at that DPI, with a shelf on every monitor, and take the screenshot.
# --open opens shelf N (instead of shelf 1) for the screenshot, --tooltip
# shows the tooltip of its icon P, --menu shows shelf N's tab menu with its
# Configuration submenu, --edit opens the icon editor for its icon P; each of
# these takes a screenshot.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {  # usage [STATUS]: asked for with --help, the header above goes to standard output
  local status=${1:-2}
  local text="usage: tools/run-demo.sh [--screenshot] [--monitors 2|3] [--dpi 144|192] [--open N]... [--tooltip P] [--menu N] [--edit P]"
  if [ "$status" -eq 0 ]; then awk 'NR == 1 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "${BASH_SOURCE[0]}"; else echo "$text" >&2; fi
  exit "$status"
}
screenshot=no monitors=1 dpi=96
opens=() shows=() suffix=
while [ $# -gt 0 ]; do
  case $1 in
    --screenshot) screenshot=yes ;;
    --monitors) [ $# -ge 2 ] || usage; monitors=$2; shift ;;
    --dpi) [ $# -ge 2 ] || usage; dpi=$2; shift ;;
    --open) [ $# -ge 2 ] || usage; opens+=(--open "$2"); screenshot=yes; shift ;;
    --tooltip) [ $# -ge 2 ] || usage; shows+=(--tooltip "$2"); suffix+=-tooltip; screenshot=yes; shift ;;
    --menu) [ $# -ge 2 ] || usage; shows+=(--menu "$2"); suffix+=-menu; screenshot=yes; shift ;;
    --edit) [ $# -ge 2 ] || usage; shows+=(--edit "$2"); suffix+=-editor; screenshot=yes; shift ;;
    -h|--help) usage 0 ;;
    *) usage ;;
  esac
  shift
done
[ ${#opens[@]} -gt 0 ] || opens=(--open 1)
[ -z "${DISPLAY:-}" ] && screenshot=yes

# The desktops tools/screens.sh makes: two monitors side by side, or a
# smaller one left of the primary and a wider one right of it.
layout=
case $monitors in
  1) ;;
  2) layout=side-by-side ;;
  3) layout=three ;;
  *) echo "run-demo.sh: 1, 2 or 3 monitors" >&2; exit 2 ;;
esac
if [ "$dpi" != 96 ]; then
  case $dpi in 144|192) ;; *) echo "run-demo.sh: 96, 144 or 192 DPI" >&2; exit 2 ;; esac
  [ -z "$layout" ] || { echo "run-demo.sh: several monitors or another DPI, not both" >&2; exit 2; }
  layout=dpi$dpi
fi
[ -n "$layout" ] && screenshot=yes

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

# A shelf of tools against an edge of another monitor, opened for the picture.
extra_shelf() {
  local n=$1 x=$2 y=$3 p="tuckrack.shelf$1"
  printf '%s\n' "$p.x: $x" "$p.y: $y" "$p.maxWidth: false" \
    "$p.icon1.command: C:\\windows\\system32\\winecfg.exe" "$p.icon1.tooltip: Wine configuration" \
    "$p.icon2.command: C:\\windows\\system32\\taskmgr.exe" "$p.icon2.tooltip: Task Manager" \
    "$p.icon3.command: C:\\windows\\system32\\winemine.exe" "$p.icon3.tooltip: Mines" \
    "$p.icon4.command: C:\\windows\\notepad.exe" "$p.icon4.tooltip: Notepad" >> "$run/Tuckrack.rc"
}
case $layout in
  side-by-side) extra_shelf 3 2545 300; opens+=(--open 3) ;;
  three) extra_shelf 3 2865 300; extra_shelf 4 -1024 500; opens+=(--open 3 --open 4) ;;
esac

if [ $screenshot = no ]; then
  exec cmake/wine-run.sh "$WINEPREFIX" "$run/Blackbox.exe"
fi

mkdir -p build/screenshots
if [ -z "$layout" ]; then
  shot=$PWD/build/screenshots/tuckrack-demo$suffix.png
  xvfb-run -a -s "-screen 0 1024x768x24" bash tools/demo-screenshot.sh "$run" "$shot" "${opens[@]}" "${shows[@]}"
else
  case $layout in dpi*) name=$dpi-dpi ;; *) name=$monitors-monitors ;; esac
  shot=$PWD/build/screenshots/tuckrack-demo-$name.png
  bash tools/screens.sh "$layout" bash tools/demo-screenshot.sh "$run" "$shot" "${opens[@]}" "${shows[@]}"
fi
echo "screenshot: $shot"
