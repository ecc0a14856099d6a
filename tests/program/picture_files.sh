#!/usr/bin/env bash
# Pictures land whole or not at all: on a file system that runs out of space, and in a folder
# that becomes unwritable between two actions, a picture that cannot be written leaves no
# graph-N.dot (and no temporary file) behind, an earlier graph-N.dot stays as it was, and the
# session ends with status 3 after one line on standard error per lost picture.
# Usage: picture_files.sh PROGRAM. As root both cases run on a small tmpfs of the test's own;
# otherwise the full disk is skipped (with a line saying so) and the folder is made read-only.
set -uo pipefail
program=$1
work=$(mktemp -d)
mounted=
failures=0
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

network='1
2 1
1 2 5
'
digraph='2
3 2
1 2
2 3
'
old='an earlier picture'

# Checks what a session with three actions left in $1: the first picture written whole, the
# second and third lost (the second had an earlier file, which must stay), and nothing else.
check_pictures() {
  local dir=$1 status=$2 errors=$3 case=$4
  [ "$status" -eq 3 ] || fail "$case: status $status, expected 3"
  [ "$(wc -l <"$errors")" -eq 2 ] || fail "$case: expected two lines on standard error, got: $(cat "$errors")"
  grep -q "graph-2.dot" "$errors" || fail "$case: the lost picture is not named: $(cat "$errors")"
  head -n 1 "$dir/graph-1.dot" | grep -qx 'graph {' || fail "$case: graph-1.dot is not whole"
  tail -n 1 "$dir/graph-1.dot" | grep -qx '}' || fail "$case: graph-1.dot is not whole"
  [ "$(cat "$dir/graph-2.dot")" = "$old" ] || fail "$case: the earlier graph-2.dot was changed"
  [ ! -e "$dir/graph-3.dot" ] || fail "$case: a partial graph-3.dot was left behind"
  local left
  left=$(ls -A "$dir" | grep -v -x -e graph-1.dot -e graph-2.dot -e filler)
  [ -z "$left" ] || fail "$case: left behind: $left"
}

# --- a file system that runs out of space
if [ "$(id -u)" -eq 0 ] && mkdir "$work/fs" && mount -t tmpfs -o size=16k,mode=0755 tmpfs "$work/fs"; then
  mounted=$work/fs
  # Four pages: the earlier picture takes one, the filler two, leaving room for one picture.
  printf '%s' "$old" >"$work/fs/graph-2.dot"
  head -c 8192 /dev/zero >"$work/fs/filler"
  printf '%s%s%s0\n' "$network" "$digraph" "$digraph" |
    LC_ALL=C.UTF-8 "$program" --dot "$work/fs" >"$work/out" 2>"$work/err"
  check_pictures "$work/fs" $? "$work/err" "full disk"
  grep -q "No space left on device" "$work/err" || fail "full disk: the reason is not given: $(cat "$work/err")"
  umount "$work/fs"
  mounted=
else
  echo "skipped: the full file system (needs root to mount a small tmpfs)"
fi

# --- a folder that becomes unwritable after the first action
dir=$work/pictures
mkdir -p "$dir"
printf '%s' "$old" >"$dir/graph-2.dot"
if [ "$(id -u)" -eq 0 ]; then
  # Root writes into any folder whatever its mode; a read-only mount stops it.
  mount -t tmpfs -o size=1m tmpfs "$dir" && mounted=$dir || { echo "FAIL: cannot mount"; exit 1; }
  printf '%s' "$old" >"$dir/graph-2.dot"
  lock() { mount -o remount,ro "$dir"; }
else
  lock() { chmod a-w "$dir"; }
fi
{
  printf '%s' "$network"
  # The first picture is written before the menu comes back; the folder is locked once it is.
  for _ in $(seq 100); do
    [ -e "$dir/graph-1.dot" ] && break
    sleep 0.05
  done
  lock
  printf '%s%s0\n' "$digraph" "$digraph"
} | LC_ALL=C.UTF-8 "$program" --dot "$dir" >"$work/out" 2>"$work/err"
check_pictures "$dir" $? "$work/err" "unwritable folder"
if [ -n "$mounted" ]; then
  umount "$dir"
  mounted=
fi

# --- a folder whose turn another holds for longer than a run waits: each pair is written all
# the same, and one line (for the whole session) says that the pair could be mixed.
if command -v flock >/dev/null; then
  dir=$work/held
  mkdir "$dir"
  exec 9<"$dir"
  flock 9
  printf '%s%s0\n' "$digraph" "$digraph" |
    LC_ALL=C.UTF-8 timeout 20 "$program" --dot "$dir" --steps >"$work/out" 2>"$work/err" 9<&-
  status=$?
  exec 9<&-
  [ "$status" -eq 0 ] || fail "held folder: status $status: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^无法在目录 $dir 中等到写入的机会" "$work/err" ||
    fail "held folder: not one line saying so: $(cat "$work/err")"
  for file in graph-1.dot graph-1.steps graph-2.dot graph-2.steps; do
    [ -s "$dir/$file" ] || fail "held folder: no $file"
  done
else
  echo "skipped: a held folder (no flock command)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "pictures land whole or not at all"
