#!/usr/bin/env bash
# Runs a Windows program under Wine in the build's own prefix:
#   wine-run.sh PREFIX PROGRAM [ARGS...]
# The prefix is made on first use; concurrent first uses wait for one another.
set -euo pipefail
prefix=$1; shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$prefix/.ready" ] || "$here/wine-prefix.sh" "$prefix"
exec wine "$@"
