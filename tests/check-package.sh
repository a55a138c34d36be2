#!/usr/bin/env bash
# Makes the release package into a folder of its own, unpacks it, and fails
# unless it holds exactly the DLL, the README and the sample settings, and
# the DLL is of the build's architecture and passes the export and import check.
#   check-package.sh CPACK OBJDUMP BUILD_DIR PACKAGE_NAME FORMAT
# FORMAT is what objdump names the architecture: pei-i386 or pei-x86-64.
set -euo pipefail
cpack=$1 objdump=$2 build=$3 name=$4 format=$5
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && "$cpack" -G ZIP -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
zip="$work/out/$name.zip"
[ -f "$zip" ] || { echo "no $name.zip; cpack made: $(ls "$work/out")"; exit 1; }

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
files=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort)
expected=$(printf '%s\n' "$name/README.txt" "$name/Tuckrack.dll" "$name/Tuckrack.rc")
if [ "$files" != "$expected" ]; then
  echo "the package holds other files:"; diff <(echo "$expected") <(echo "$files") || true; exit 1
fi

dll="$work/unpacked/$name/Tuckrack.dll"
"$objdump" -f "$dll" | grep -q "file format $format" || { echo "not $format:"; "$objdump" -f "$dll"; exit 1; }
cmp -s "$dll" "$build/Tuckrack.dll" || { echo "the packaged DLL is not the one the build made"; exit 1; }
grep -q '^tuckrack\.shelf1\.x:' "$work/unpacked/$name/Tuckrack.rc" || { echo "the sample settings have no shelf"; exit 1; }
grep -q 'plugins.rc' "$work/unpacked/$name/README.txt" || { echo "the README does not say how to install"; exit 1; }
"$here/check-dll-tables.sh" "$objdump" "$dll"
echo "package: $name.zip holds $(echo $files)"
