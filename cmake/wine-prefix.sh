#!/usr/bin/env bash
# Makes the build's Wine prefix once: no Mono or Gecko prompts (nobody is
# there to answer them) and unmanaged windows, with which message boxes close
# at once under a virtual display instead of after two seconds. WINEARCH=win64
# in the environment makes a 64-bit prefix.
set -euo pipefail
prefix=$1
mkdir -p "$prefix"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.ready" ] && exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
touch "$prefix/.ready"
