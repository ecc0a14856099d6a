#!/usr/bin/env bash
# The manual page sets without a single warning from groff, as man sets it for a UTF-8 terminal:
# groff reads its input as Latin-1, so a character outside ASCII must be written as an escape.
# Usage: manual_page.sh PAGE
set -euo pipefail
page=$1
warnings=$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf 'groff warns of %s:\n%s\n' "$page" "$warnings" >&2
  exit 1
fi
set_page=$(groff -man -Tutf8 -P-cbou "$page" 2>/dev/null)
grep -q "EXIT STATUS" <<<"$set_page" || {
  echo "groff sets no EXIT STATUS section from $page" >&2
  exit 1
}
