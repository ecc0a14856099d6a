#!/usr/bin/env bash
# Checks that the source folders include one another in one direction only, from the top:
#   entry -> grader -> grader/child -> program -> traverse -> graph -> containers -> console
# (each may include any folder after it, none before it). A folder that is not in the list, or
# an include of one, fails the check: a new folder is placed in the list before it is used.
# Usage: check_layers.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}
# From the bottom up; a file belongs to the longest of these that its folder starts with.
layers=(console containers graph traverse program grader/child grader entry)

# Sets `ranked` to the rank of the layer holding the folder `$1` (relative to src), or -1.
rank() {
  local i length=0
  ranked=-1
  for i in "${!layers[@]}"; do
    local layer=${layers[$i]}
    if { [ "$1" = "$layer" ] || [[ "$1" == "$layer"/* ]]; } && [ ${#layer} -gt "$length" ]; then
      ranked=$i
      length=${#layer}
    fi
  done
}

failed=0
while IFS= read -r file; do
  relative=${file#"$src"/}
  folder=${relative%/*}
  rank "$folder"
  own=$ranked
  if [ "$own" -lt 0 ]; then
    echo "$relative: the folder $folder is in no layer (tests/layers/check_layers.sh lists them)" >&2
    failed=1
    continue
  fi
  while IFS=: read -r line included; do
    rank "${included%/*}"
    target=$ranked
    if [ "$target" -lt 0 ]; then
      echo "$relative:$line: $included is in no layer" >&2
      failed=1
    elif [ "$target" -gt "$own" ]; then
      echo "$relative:$line: ${layers[$own]} must not include $included" >&2
      failed=1
    fi
  done < <(grep -noE '^#include "[^"]+"' "$file" | sed -E 's/#include "([^"]+)"/\1/')
done < <(find "$src" -type f | sort)
exit "$failed"
