#!/usr/bin/env bash
# Fails unless the DLL exports exactly the six entry points, by name, and
# imports only from Windows system DLLs and Blackbox.exe.
set -euo pipefail
objdump=$1 dll=$2
tables=$("$objdump" -p "$dll")

exports=$(printf '%s\n' "$tables" | awk '/\[Ordinal\/Name Pointer\] Table/{on=1; next} on && /^[ \t]*\[/{print $NF; next} on{on=0}' | sort)
expected=$(printf '%s\n' SetTaskWorkspace beginPlugin beginPluginEx beginSlitPlugin endPlugin pluginInfo | sort)
if [ "$exports" != "$expected" ]; then
  echo "exports differ:"; diff <(echo "$expected") <(echo "$exports") || true; exit 1
fi

allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|oleacc|msvcrt|blackbox)\.(dll|exe)$'
status=0
while read -r name; do
  lower=$(printf '%s' "$name" | tr 'A-Z' 'a-z')
  if [[ ! $lower =~ $allowed ]]; then echo "unexpected import: $name"; status=1; fi
done < <(printf '%s\n' "$tables" | awk '/DLL Name:/{print $3}')
grep -q 'DLL Name: Blackbox.exe' <<<"$tables" || { echo "no imports from Blackbox.exe"; status=1; }
[ $status -eq 0 ] && echo "exports: $(echo $exports); imports: $(printf '%s\n' "$tables" | awk '/DLL Name:/{printf "%s ", $3}')"
exit $status
