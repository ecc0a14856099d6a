#!/usr/bin/env bash
# The layer check refuses what it must: a folder it does not know, and an include up the layers,
# each planted in a copy of the sources.
# Usage: check_layers_refuses.sh SRC_DIR
set -euo pipefail
src=${1:?usage: check_layers_refuses.sh SRC_DIR}
check=$(dirname "$0")/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect_refused() {  # what was planted, then the line the check must print
  local output
  if output=$("$check" "$work/src" 2>&1); then
    echo "not refused: $1" >&2
    exit 1
  fi
  if ! grep -qF -- "$2" <<<"$output"; then
    echo "refused, but not for $1: $output" >&2
    exit 1
  fi
}

cp -r "$src" "$work/src"
"$check" "$work/src"
mkdir "$work/src/helpers"
echo 'int Helper();' >"$work/src/helpers/helper.h"
expect_refused "a folder in no layer" "helpers/helper.h: the folder helpers is in no layer"
rm -r "$work/src/helpers"
echo '#include "grader/grade.h"' >>"$work/src/program/menu.h"
expect_refused "the program including the grader" "program/menu.h:"
echo "layer check: refuses an unknown folder and an include up the layers"
