#!/usr/bin/env bash
# Checks that the source folders include one another in one direction only:
#   app -> traverse -> graph -> containers -> console
# (each may include any folder to its right, none to its left).
# Usage: check_layers.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}
layers=(console containers graph traverse app)
rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}
failed=0
for dir in "${layers[@]}"; do
  own=$(rank "$dir")
  while IFS=: read -r file line included; do
    target=${included%%/*}
    if [ "$(rank "$target")" -gt "$own" ]; then
      echo "$file:$line: $dir must not include $included" >&2
      failed=1
    fi
  done < <(grep -HnoE '^#include "[a-z_]+/[^"]+"' "$src/$dir"/* | sed -E 's/#include "([^"]+)"/\1/')
done
exit "$failed"
