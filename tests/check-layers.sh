#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own.
# Layers, lowest first: core; settings, style, icons and access; panel; tab. A
# layer may include its own headers and those below it; core/Plugin.cpp,
# which assembles the plugin, may include any. The host may include only core.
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
  [res]="core res"
  [host]="core"
)

status=0
checked=0
check() {  # file layer
  local file=$1 layer=$2 line target
  while IFS= read -r line; do
    target=${line#*\"}
    while [[ $target == ../* ]]; do target=${target#../}; done
    target=${target#src/}
    [[ $target == */* ]] || continue
    target=${target%%/*}
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "upward include: ${file#$root/} ($layer) includes ${line#*\#include }"
      status=1
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
  checked=$((checked + 1))
}

for file in "$root"/src/*/*.h "$root"/src/*/*.cpp; do
  [ "${file#$root/}" = src/core/Plugin.cpp ] && continue
  layer=$(basename "$(dirname "$file")")
  if [ -z "${allowed[$layer]+x}" ]; then echo "no layer for ${file#$root/}"; status=1; continue; fi
  check "$file" "$layer"
done
for file in "$root"/host/*.h "$root"/host/*.cpp; do check "$file" host; done

[ $status -eq 0 ] && echo "layers: $checked files, no upward include"
exit $status
