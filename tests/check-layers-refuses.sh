#!/usr/bin/env bash
# The layer check itself: a scratch tree with a ring of three modules, one
# with two, and one with an upward include must each be refused, naming
# what it found; the same tree without them passes.
#   check-layers-refuses.sh SOURCE_DIR
set -euo pipefail
check=$1/tests/check-layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

plant() {  # tree file includes...
  local file=$1/src/$2
  shift 2
  mkdir -p "$(dirname "$file")"
  : >"$file"
  for target in "$@"; do echo "#include \"$target\"" >>"$file"; done
}

tree() {  # name: a clean tree of a few layers
  local root=$scratch/$1
  plant "$root" core/Text.h
  plant "$root" settings/Lines.h core/Text.h
  plant "$root" panel/Panel.h settings/Lines.h
  plant "$root" tab/Tab.h panel/Panel.h
  plant "$root" tab/Tab.cpp tab/Tab.h
  plant "$root" tab/Menu.h tab/Tab.h
  plant "$root" tab/Hot.h
  plant "$root" plugin/Plugin.cpp tab/Tab.h tab/Menu.h
  mkdir -p "$root/host"
  echo "$root"
}

status=0
expect() {  # what root pattern exit
  local what=$1 root=$2 pattern=$3 want=$4 out got=0
  out=$(bash "$check" "$root" 2>&1) || got=$?
  if [ "$got" -ne "$want" ] || ! grep -q -- "$pattern" <<<"$out"; then
    echo "FAIL: $what (exit $got):"
    echo "$out"
    status=1
  else
    echo "ok: $what"
  fi
}

expect "a clean tree passes" "$(tree clean)" "no include cycle" 0

two=$(tree two)
plant "$two" tab/Tab.cpp tab/Tab.h tab/Menu.h
expect "two modules that include each other" "$two" "tab/Menu -> tab/Tab\|tab/Tab -> tab/Menu" 1

three=$(tree three)
plant "$three" tab/Menu.h
plant "$three" tab/Menu.cpp tab/Menu.h tab/Hot.h
plant "$three" tab/Hot.cpp tab/Hot.h panel/Panel.h tab/Tab.h
plant "$three" tab/Tab.cpp tab/Tab.h tab/Menu.h
expect "a ring of three modules" "$three" "include cycle between modules" 1

upward=$(tree upward)
plant "$upward" panel/Panel.cpp panel/Panel.h tab/Tab.h
expect "an include of a higher layer" "$upward" "upward include: src/panel/Panel.cpp" 1

assembly=$(tree assembly)
plant "$assembly" core/Plugin.cpp plugin/Plugin.h
expect "the lowest layer assembling the rest" "$assembly" "upward include: src/core/Plugin.cpp" 1

exit $status
