#!/usr/bin/env bash
# Runs a command on a desktop of several monitors, or at another DPI, of its
# own: an X server with the dummy video driver, one RandR output per
# monitor, each with its work area, and a Wine server in a prefix of its own.
#   screens.sh LAYOUT COMMAND [ARGS...]
# LAYOUT is one of the names below. COMMAND runs with DISPLAY, WINEPREFIX and
# TUCKRACK_SCREENS (the layout's name) set; its status is the script's.
# The X display is the first free one from :150 up; the server and the Wine
# server are stopped at the end.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
layout=${1:?layout}; shift

# Monitors: WIDTHxHEIGHT+X+Y in X root coordinates, the primary first.
# Work areas: x y width height per monitor, in the same order and coordinates.
# Windows puts the primary at 0, 0: a monitor left of it gets negative x.
dpi=96
case $layout in
  side-by-side)
    monitors=(1280x1024+0+0 1280x1024+1280+0)
    workareas=(0 0 1280 994  1280 0 1280 1024) ;;
  left-of-primary)
    monitors=(1280x1024+1280+0 1280x1024+0+0)
    workareas=(1280 0 1280 1024  0 0 1280 994) ;;
  three)
    monitors=(1280x1024+1024+0 1024x768+0+256 1600x900+2304+0)
    workareas=(1024 0 1280 994  0 256 1024 768  2304 40 1600 860) ;;
  dpi144|dpi192)
    dpi=${layout#dpi}
    monitors=(1280x1024+0+0)
    workareas=(0 0 1280 1024) ;;
  *) echo "screens.sh: no layout $layout" >&2; exit 2 ;;
esac

root=${SCREENS_ROOT:-$here/../build}
prefix=$root/wineprefix-screens
work=$(mktemp -d "${TMPDIR:-/tmp}/tuckrack-screens.XXXXXX")

conf=$work/xorg.conf
{
  echo 'Section "ServerFlags"'
  echo '  Option "AutoAddDevices" "false"'
  echo '  Option "AutoEnableDevices" "false"'
  echo '  Option "DontVTSwitch" "true"'
  echo 'EndSection'
  echo 'Section "Device"'
  echo '  Identifier "dummy"'
  echo '  Driver "dummy"'
  echo '  VideoRam 256000'
  for i in "${!monitors[@]}"; do echo "  Option \"Monitor-DUMMY$i\" \"m$i\""; done
  echo 'EndSection'
  for i in "${!monitors[@]}"; do
    m=${monitors[$i]}
    size=${m%%+*}; w=${size%x*}; h=${size#*x}
    pos=${m#*+}; x=${pos%+*}; y=${pos#*+}
    clock=$(( (w + 400) * (h + 40) * 60 / 10000 ))
    echo 'Section "Monitor"'
    echo "  Identifier \"m$i\""
    echo '  HorizSync 1-1000'
    echo '  VertRefresh 1-1000'
    printf '  Modeline "%s" %d.%02d %d %d %d %d %d %d %d %d\n' "$size" $((clock / 100)) $((clock % 100)) \
      "$w" $((w + 48)) $((w + 160)) $((w + 400)) "$h" $((h + 3)) $((h + 6)) $((h + 40))
    echo "  Option \"PreferredMode\" \"$size\""
    echo "  Option \"Position\" \"$x $y\""
    if [ "$i" -eq 0 ]; then echo '  Option "Primary" "true"'; else echo '  Option "Enable" "true"'; fi
    echo 'EndSection'
  done
  echo 'Section "Screen"'
  echo '  Identifier "screen"'
  echo '  Device "dummy"'
  echo '  Monitor "m0"'
  echo '  DefaultDepth 24'
  echo '  SubSection "Display"'
  echo '    Depth 24'
  echo '    Virtual 4096 2048'
  echo '  EndSubSection'
  echo 'EndSection'
} >"$conf"

# Xorg itself rather than its wrapper, which only lets console users start it.
xorg=/usr/lib/xorg/Xorg
[ -x "$xorg" ] || xorg=$(command -v Xorg)

xpid=
display=
cleanup() {
  if [ -n "$display" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; fi
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Other people's displays on this machine, and other runs of this script,
# take numbers too: the first one whose server comes up is ours.
for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  mkdir -p "$work/configdir"
  "$xorg" ":$n" -config "$conf" -configdir "$work/configdir" -noreset -nolisten tcp \
    -logfile "$work/xorg-$n.log" </dev/null >"$work/xorg-$n.out" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.05
  done
  # Ours only if the lock holds our server's process id: a run that starts
  # at the same moment may have taken the number, and its socket answers too.
  if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xpid" 2>/dev/null &&
     [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xpid" ] && DISPLAY=:$n xprop -root >/dev/null 2>&1; then
    display=:$n
    break
  fi
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=
done
if [ -z "$display" ]; then
  echo "screens.sh: no X server with the dummy driver would start" >&2
  tail -20 "$work"/xorg-*.log >&2 2>/dev/null || true
  exit 1
fi

# Read by Wine when its desktop starts; the server keeps it (-noreset).
format=32$(printf 'c%.0s' "${workareas[@]}")
DISPLAY=$display xprop -root -f _GTK_WORKAREAS_D0 "$format" -set _GTK_WORKAREAS_D0 "$(IFS=,; echo "${workareas[*]}")"

export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=$display
bash "$here/../cmake/wine-prefix.sh" "$prefix"
# The prefix is this script's alone; a server left from an earlier run goes.
wineserver -k 2>/dev/null || true
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
# The DPI is read when the server starts.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

export TUCKRACK_SCREENS=$layout
status=0
"$@" || status=$?
exit $status
