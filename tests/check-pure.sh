#!/usr/bin/env bash
# Fails when a file of the parsing and geometry kept apart from Windows, or a
# header it includes, however deep, includes a Windows header: those files
# must also build natively.
#   check-pure.sh ROOT FILE...   (FILEs relative to ROOT)
set -euo pipefail
root=$1; shift
windows='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|windowsx|objbase|shellapi|shlobj|commctrl|io)\.h>'
declare -A seen=()
status=0
visit() {  # path-relative-to-root, the file that brought it in
  local file=$1 from=$2 line name dir candidate
  [ -n "${seen[$file]+x}" ] && return 0
  seen[$file]=1
  if grep -qE "$windows" "$root/$file"; then
    echo "windows header in $file (from $from): $(grep -E "$windows" "$root/$file" | head -1)"
    status=1
  fi
  dir=$(dirname "$file")
  while IFS= read -r line; do
    name=${line#*\"}; name=${name%%\"*}
    for candidate in "$dir/$name" "src/$name" "host/$name"; do
      if [ -f "$root/$candidate" ]; then visit "$(realpath -m --relative-to="$root" "$root/$candidate")" "$file"; break; fi
    done
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$root/$file" || true)
}
for file in "$@"; do visit "$file" "$file"; done
[ $status -eq 0 ] && echo "pure: ${#seen[@]} files without a Windows header"
exit $status
