#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own, or
# when modules include each other in a ring. A module is a header with its
# source file of the same name: tab/ShelfTab.cpp and tab/ShelfTab.h are one,
# and a ring of them, however long, means no one of them can be understood
# or built without all the others.
# Layers, lowest first: core; settings, style, icons and access; panel; tab;
# plugin, which assembles them all. A layer may include its own headers and
# those below it. The host may include only core and itself; its files stand
# outside the plugin's modules.
#   check-layers.sh SOURCE_DIR
set -euo pipefail
root=$1

declare -A allowed=(
  [core]="core"
  [settings]="core settings"
  [style]="core style"
  [icons]="core icons"
  [access]="core access"
  [panel]="core settings style icons access panel"
  [tab]="core settings style icons access panel tab"
  [plugin]="core settings style icons access panel tab plugin"
  [res]="core res"
  [host]="core host"
)

status=0
checked=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

check() {  # file layer [modules]
  local file=$1 layer=$2 modules=${3:-} line target folder module
  module=$layer/$(basename "${file%.*}")
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    while [[ $target == ../* ]]; do target=${target#../}; done
    target=${target#src/}
    # A name without a folder is a header beside the file.
    [[ $target == */* ]] || target=$layer/$target
    folder=${target%%/*}
    if [[ " ${allowed[$layer]} " != *" $folder "* ]]; then
      echo "upward include: ${file#$root/} ($layer) includes ${line#*\#include }"
      status=1
    fi
    [ -z "$modules" ] || [ "${target%.*}" = "$module" ] || echo "$module ${target%.*}" >>"$edges"
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
  checked=$((checked + 1))
}

for file in "$root"/src/*/*.h "$root"/src/*/*.cpp; do
  layer=$(basename "$(dirname "$file")")
  if [ -z "${allowed[$layer]+x}" ]; then echo "no layer for ${file#$root/}"; status=1; continue; fi
  check "$file" "$layer" modules
done
for file in "$root"/host/*.h "$root"/host/*.cpp; do check "$file" host; done

# tsort names the modules of every ring it has to break.
if ! rings=$(tsort "$edges" 2>&1 >/dev/null); then
  echo "include cycle between modules:"
  echo "$rings" | awk '/input contains a loop/ { if (ring) print "  " ring; ring = ""; next }
                       { sub(/^tsort: /, ""); ring = ring ? ring " -> " $0 : $0 }
                       END { if (ring) print "  " ring }' 
  status=1
fi

[ $status -eq 0 ] && echo "layers: $checked files, no upward include, no include cycle"
exit $status
