#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the demo as it is now: a shelf
# open with a tooltip, the tab menu with its Configuration submenu, the icon
# editor over an open shelf, and two monitors with a shelf open on each. The
# first three are cut to the part of the screen where the shelves are.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

picture() {  # picture NAME CROP OPTIONS...
  local name=$1 crop=$2 shot
  shift 2
  shot=$(env -u DISPLAY bash tools/run-demo.sh "$@" | sed -n 's/^screenshot: //p')
  [ -f "$shot" ] || { echo "readme-pictures.sh: no screenshot for $name" >&2; exit 1; }
  if [ -n "$crop" ]; then
    convert "$shot" -crop "$crop" +repage "docs/$name.png"
  else
    cp "$shot" "docs/$name.png"
  fi
  echo "docs/$name.png"
}

picture shelf-tooltip 640x300+0+0 --open 2 --tooltip 2
picture tab-menu 560x400+0+0 --open 1 --menu 1
picture icon-editor 800x360+0+140 --open 1 --edit 4
picture two-monitors "" --monitors 2
