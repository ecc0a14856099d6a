#!/usr/bin/env bash
# The Windows program's pictures in a folder others can write to, under wine: links, pipes and
# folders planted at the names earlier versions wrote through and at the final names are neither
# followed nor opened (nor is the run held up by them); the folder cannot be renamed by another
# Windows program while the session holds it, and the pictures go on into it; two runs writing
# into one folder at once leave every file one run's whole file.
# Usage: shared_folder_windows.sh EMULATOR PROGRAM.EXE
set -uo pipefail
emulator=$1
program=$2
work=$(mktemp -d)
failures=0
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
run() {
  timeout 120 "$emulator" "$program" "$@"
}

session='2
3 2
1 2
2 3
0
'
mkdir "$work/reference"
printf '%s' "$session" | run --dot "$work/reference" --steps >/dev/null ||
  { echo "FAIL: the reference run"; exit 1; }

# --- planted things, all the names at once, one kind per run
for kind in link pipe folder; do
  dir=$work/planted-$kind
  mkdir "$dir"
  echo "my own file" >"$work/mine"
  for name in .graph-1.dot.part .graph-1.steps.part .graph-demo-probe .graph-1.dot.0a1b2c3d4e5f; do
    case $kind in
      link) ln -s "$work/mine" "$dir/$name" ;;
      pipe) mkfifo "$dir/$name" ;;
      folder) mkdir "$dir/$name" ;;
    esac
  done
  [ "$kind" = link ] && ln -s "$work/mine" "$dir/graph-1.dot"
  printf '%s' "$session" | run --dot "$dir" --steps >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 0 ] || fail "$kind: status $status: $(cat "$work/err")"
  [ "$(cat "$work/mine")" = "my own file" ] || fail "$kind: the file a link points to was written"
  for final in graph-1.dot graph-1.steps; do
    cmp -s "$dir/$final" "$work/reference/$final" || fail "$kind: $final is not whole"
  done
  [ "$(ls -A "$dir" | wc -l)" -eq 6 ] || fail "$kind: left behind: $(ls -A "$dir")"
done

# --- the held folder cannot be renamed by another program
dir=$work/held
mkdir "$dir"
{
  printf '2\n3 2\n1 2\n2 3\n'
  for _ in $(seq 200); do
    [ -e "$dir/graph-1.dot" ] && break
    sleep 0.05
  done
  (cd "$work" && timeout 60 "$emulator" cmd /c "move held moved" >/dev/null 2>&1)
  echo $? >"$work/move-status"
  printf '2\n3 2\n1 2\n2 3\n0\n'
} | run --dot "$dir" --steps >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "held folder: status $status: $(cat "$work/err")"
[ "$(cat "$work/move-status")" -ne 0 ] && [ ! -e "$work/moved" ] ||
  fail "held folder: another program renamed it while the session held it"
cmp -s "$dir/graph-2.dot" "$work/reference/graph-1.dot" ||
  fail "held folder: the second picture is not in it"

# --- two runs into one folder at once
make_session() {
  awk -v seed="$1" 'BEGIN {
    srand(seed)
    for (a = 0; a < 20; a++) {
      count = 40 + int(rand() * 60)
      printf "2\n20 %d\n", count
      for (e = 0; e < count; e++) printf "%d %d\n", 1 + int(rand() * 20), 1 + int(rand() * 20)
    }
    print 0 }'
}
make_session 1 >"$work/a.in"
make_session 2 >"$work/b.in"
for run in a b; do
  mkdir "$work/alone-$run"
  run --dot "$work/alone-$run" --steps <"$work/$run.in" >/dev/null
  (cd "$work/alone-$run" && md5sum -- *) >>"$work/whole"
done
shared=$work/together
mkdir "$shared"
for round in 1 2 3; do
  run --dot "$shared" --steps <"$work/a.in" >/dev/null &
  first=$!
  run --dot "$shared" --steps <"$work/b.in" >/dev/null
  statusB=$?
  wait "$first"
  [ $? -eq 0 ] && [ "$statusB" -eq 0 ] || fail "together, round $round: a run did not end with 0"
  mixed=$(cd "$shared" && md5sum -- * | grep -v -x -F -f "$work/whole")
  [ -z "$mixed" ] || fail "together, round $round: neither run's own: $mixed"
  left=$(ls -A "$shared" | grep '^\.')
  [ -z "$left" ] || fail "together, round $round: left behind: $left"
  rm -f "$shared"/*
done

[ "$failures" -eq 0 ] || exit 1
echo "the Windows program's pictures in a shared folder are neither redirected, torn nor mixed"
