#!/usr/bin/env bash
# The README's whole session is the program's: its first code block, less the lines typed in it,
# is byte for byte what the program writes for those lines (UTF-8, as the README shows it).
# Usage: readme_session.sh PROGRAM README
set -euo pipefail
program=$1
readme=$2
typed=$'2\n3 3\n1 2\n1 3\n2 3\n0\n'
shown=$(awk '/^```$/ { if (inside) exit; inside = 1; next } inside' "$readme" |
  grep -vxF -e 2 -e '3 3' -e '1 2' -e '1 3' -e '2 3' -e 0)
written=$(LC_ALL=C.UTF-8 "$program" <<<"${typed%$'\n'}")
if [ "$shown" != "$written" ]; then
  echo "the README's session is not what the program writes:" >&2
  diff <(printf '%s\n' "$shown") <(printf '%s\n' "$written") >&2 || true
  exit 1
fi
