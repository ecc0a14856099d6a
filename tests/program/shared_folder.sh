#!/usr/bin/env bash
# Pictures in a folder that others can write to (a shared /tmp, a class share):
# - a symbolic link (to a file of the user running the program), a named pipe, a folder or a hard
#   link (to a file of the user's) planted by another user at any name the program writes through
#   (the hidden names it writes each file under, made known by fixed-random, the final names, and
#   the names earlier versions used), in a world-writable folder with and without the sticky bit:
#   what was planted and what a link points to stay as they were, the run never hangs, and it
#   ends with 0 and whole files or with 3, one line naming the file, and neither file of the pair
#   written; a thing at a hidden name always ends it with 3 (2 for the start-up check);
# - a pair whose second file cannot be replaced: the first keeps its earlier content;
# - a file another user left at a picture's name, or a hard link planted there to a file of the
#   user's own, hands on none of its permission bits; a folder the user may write in but not list
#   takes the pictures;
# - two runs writing into one folder at once, many times: every file is one run's whole file;
# - the folder renamed and a link put in its place mid-session: nothing goes through the link.
# Usage: shared_folder.sh PROGRAM FIXED_RANDOM_LIBRARY. Run as root where setpriv can switch to
# the user nobody, the table runs both as root (among things nobody planted) and as nobody (among
# root's); otherwise only as the user running it, among its own.
set -uo pipefail
shopt -s nullglob
work=$(mktemp -d)
chmod 755 "$work"
# A copy every user can run, wherever the build lies.
program=$work/graph-demo
cp "$1" "$program"
chmod 755 "$program"
# The library that makes the program's random bytes all 0 (see below), where every user can load it.
fixed=$work/fixed-random.so
cp "$2" "$fixed"
chmod 755 "$fixed"
mounted=
failures=0
cleanup() {
  [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

export LC_ALL=C.UTF-8
session='2
3 2
1 2
2 3
0
'
mkdir "$work/reference"
printf '%s' "$session" | "$program" --dot "$work/reference" --steps >/dev/null ||
  { echo "FAIL: the reference run"; exit 1; }

me=$(id -un)
users=("$me")
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  users=(root nobody)
fi
# as USER COMMAND...: runs the command as USER.
as() {
  local user=$1
  shift
  if [ "$user" = "$(id -un)" ]; then
    "$@"
  else
    setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups -- "$@"
  fi
}
# The other user of a case: who plants, when the program runs as $1.
other() {
  if [ "${#users[@]}" -eq 1 ]; then echo "$1"; elif [ "$1" = root ]; then echo nobody; else echo root; fi
}

# describe PATH: what stands there, the link itself looked at, and a link's target.
describe() {
  if [ -L "$1" ]; then echo "link to $(readlink "$1")"; elif [ -p "$1" ]; then echo pipe
  elif [ -d "$1" ]; then echo folder; elif [ -f "$1" ]; then echo "file $(md5sum <"$1")"
  else echo nothing; fi
}

# look_at DIR NAME...: what stands at each name, a line each (a link's target, a file's inode and
# size), in one call for the many cases below.
look_at() {
  (cd "$1" && shift && stat -c '%N %F %i %s %a %U' -- "$@" 2>&1)
}

# --- things planted at every name the program writes through. With fixed-random loaded, every
# random byte is 0, so the hidden name each file is written under is known: ".graph-1.dot." and
# twelve 0s, tried again and again. Something planted there must end the run with 3 (2 for the
# start-up check of the folder): the program took the name it was meant to, found it taken and
# wrote nothing through it. A row: the status expected ("any" for 0 or 3), then the names planted
# at, each a thing of the row's kind, in one run.
hidden=000000000000
plantings=(
  "2 .graph-demo.$hidden"
  "3 .graph-1.dot.$hidden"
  "3 .graph-1.steps.$hidden"
  "any graph-1.dot"
  # With the names earlier versions used, and names that look like the hidden ones.
  "any graph-1.steps .graph-1.dot.part .graph-1.steps.part .graph-demo-probe .graph-1.dot.0a1b2c3d4e5f .graph-demo.0a1b2c3d4e5f"
)
cases=0
for user in "${users[@]}"; do
  planter=$(other "$user")
  for mode in 1777 0777; do
    for planting in "${plantings[@]}"; do
      read -r expect planted_names <<<"$planting"
      read -r -a planted_names <<<"$planted_names"
      # A hard link at a final name is replaced like a file: the hard links below.
      kinds=(link pipe folder)
      [[ ${planted_names[0]} != .* ]] || kinds+=("hard link")
      for kind in "${kinds[@]}"; do
        cases=$((cases + 1))
        case="as $user, $kind planted by $planter at ${planted_names[*]} in a folder of mode $mode"
        dir=$work/case-$cases
        mkdir -m "$mode" "$dir"
        # A file of the user who runs the program, which a followed link or a file opened
        # through a planted hard link would overwrite (made with no more commands than needed:
        # the table is long).
        mine=$work/mine-$cases
        umask 077
        echo "my own file" >"$mine"
        umask 022
        [ "$user" = "$me" ] || chown "$user" "$mine"
        for name in "${planted_names[@]}"; do
          case $kind in
            link) ln -s "$mine" "$dir/$name" ;;
            pipe) mkfifo "$dir/$name" ;;
            folder) mkdir "$dir/$name" ;;
            # Made by root alone where the planter could not link a file of mode 600: which
            # user made a hard link is nowhere to be seen.
            "hard link") ln "$mine" "$dir/$name" ;;
          esac
        done
        [ "$kind" = "hard link" ] || chown -h "$planter" "${planted_names[@]/#/$dir/}"
        mapfile -t planted < <(look_at "$dir" "${planted_names[@]}")
        LD_PRELOAD=$fixed as "$user" timeout 10 "$program" --dot "$dir" --steps \
          <<<"$session" >"$work/out" 2>"$work/err"
        status=$?
        [ "$(<"$mine")" = "my own file" ] || fail "$case: the file planted there was written"
        [ "$(stat -c %a "$mine")" = 600 ] || fail "$case: the file planted there changed mode"
        [ "$expect" = any ] || [ "$status" -eq "$expect" ] ||
          fail "$case: status $status, expected $expect: $(cat "$work/err")"
        case $status in
          0)
            cmp -s "$dir/graph-1.dot" "$work/reference/graph-1.dot" ||
              fail "$case: status 0 but graph-1.dot is not the picture"
            cmp -s "$dir/graph-1.steps" "$work/reference/graph-1.steps" ||
              fail "$case: status 0 but graph-1.steps is not the steps"
            ;;
          2 | 3)
            if [ "$status" -eq 2 ]; then named="$dir"; else named="$dir/graph-1\.\(dot\|steps\)"; fi
            [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "$named: " "$work/err" ||
              fail "$case: status $status without one line naming the file: $(cat "$work/err")"
            for final in graph-1.dot graph-1.steps; do
              [[ " ${planted_names[*]} " == *" $final "* ]] || [ ! -e "$dir/$final" ] ||
                fail "$case: status $status but $final was written"
            done
            ;;
          124) fail "$case: the program hung" ;;
          *) fail "$case: status $status: $(cat "$work/err")" ;;
        esac
        mapfile -t now < <(look_at "$dir" "${planted_names[@]}")
        for i in "${!planted_names[@]}"; do
          if [ "$status" -ne 0 ] || [[ ${planted_names[i]} != graph-1.* ]]; then
            [ "${now[i]}" = "${planted[i]}" ] || fail "$case: what was planted changed: ${now[i]}"
          fi
        done
        for left in "$dir"/.* "$dir"/*; do
          left=${left##*/}
          [[ " . .. graph-1.dot graph-1.steps ${planted_names[*]} " == *" $left "* ]] ||
            fail "$case: left behind: $left"
        done
      done
    done
  done
done
echo "planted things: $cases cases as ${users[*]}"

# --- a pair whose second file cannot be replaced keeps its first as it was: as root, the steps
# file is a mount point; as another user, it is root's in a folder with the sticky bit.
for user in "${users[@]}"; do
  dir=$work/pair-$user
  mkdir "$dir"
  chmod 1777 "$dir"
  echo "an earlier picture" >"$dir/graph-1.dot"
  echo "earlier steps" >"$dir/graph-1.steps"
  chown "$user" "$dir/graph-1.dot"
  if [ "$user" = root ]; then
    echo "steps held by a mount" >"$work/held"
    mount --bind "$work/held" "$dir/graph-1.steps" && mounted=$dir/graph-1.steps ||
      { echo "skipped: the pair as root (cannot mount)"; continue; }
  elif [ "$(id -u)" -eq 0 ]; then
    chown root "$dir/graph-1.steps"
  else
    echo "skipped: the pair (needs root, to own the steps file or mount it)"
    continue
  fi
  before=$(describe "$dir/graph-1.steps")
  printf '%s' "$session" | LC_ALL=C.UTF-8 as "$user" timeout 10 "$program" --dot "$dir" --steps >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 3 ] || fail "pair as $user: status $status, expected 3"
  grep -q "graph-1.steps: " "$work/err" || fail "pair as $user: the steps file is not named: $(cat "$work/err")"
  # Another user's file in a folder with the sticky bit: the line says that is why.
  [ "$user" = root ] || grep -q "graph-1.steps: 这个名字被另一个用户的文件占用" "$work/err" ||
    fail "pair as $user: the line does not say the name is another user's: $(cat "$work/err")"
  [ "$(cat "$dir/graph-1.dot")" = "an earlier picture" ] || fail "pair as $user: graph-1.dot was replaced"
  [ "$(describe "$dir/graph-1.steps")" = "$before" ] || fail "pair as $user: graph-1.steps changed"
  if [ -n "$mounted" ]; then
    umount "$mounted"
    mounted=
  fi
  left=$(ls -A "$dir" | grep -v -x -e graph-1.dot -e graph-1.steps)
  [ -z "$left" ] || fail "pair as $user: left behind: $left"
done

# --- a file another user left at a picture's name hands on none of its permission bits (it must
# not decide who may change the new picture), while the user's own file keeps its own; and a
# folder the user may write in but not list (a hand-in box) takes the pictures.
if [ "${#users[@]}" -eq 2 ]; then
  for user in "${users[@]}"; do
    planter=$(other "$user")
    dir=$work/bits-$user
    mkdir "$dir"
    chmod 0777 "$dir"
    echo "planted" >"$dir/graph-1.dot"
    echo "mine" >"$dir/graph-1.steps"
    chmod 0777 "$dir/graph-1.dot"
    chmod 0640 "$dir/graph-1.steps"
    chown "$planter" "$dir/graph-1.dot"
    chown "$user" "$dir/graph-1.steps"
    printf '%s' "$session" | as "$user" sh -c 'umask 022; exec timeout 10 "$@"' sh \
      "$program" --dot "$dir" --steps >/dev/null 2>"$work/err"
    status=$?
    [ "$status" -eq 0 ] || fail "modes as $user: status $status: $(cat "$work/err")"
    [ "$(stat -c %a "$dir/graph-1.dot")" = 644 ] ||
      fail "modes as $user: a picture over $planter's mode-777 file is $(stat -c %a "$dir/graph-1.dot")"
    [ "$(stat -c %a "$dir/graph-1.steps")" = 640 ] ||
      fail "modes as $user: steps over the user's own mode-640 file are $(stat -c %a "$dir/graph-1.steps")"
  done
  dir=$work/hand-in
  mkdir "$dir"
  chmod 1733 "$dir"
  printf '%s' "$session" | as nobody timeout 10 "$program" --dot "$dir" --steps >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 0 ] || fail "a folder nobody may write in but not list: status $status: $(cat "$work/err")"
  cmp -s "$dir/graph-1.dot" "$work/reference/graph-1.dot" ||
    fail "a folder nobody may write in but not list: no picture"
else
  echo "skipped: modes and a hand-in folder (need root, to act as a second user)"
fi

# --- a hard link another user planted at a picture's name, to one of the user's own files of a
# mode open to all: the new picture takes none of its bits (the user's umask only), and the
# linked file stays as it was.
for user in "${users[@]}"; do
  planter=$(other "$user")
  for mode in 1777 0777 1733; do
    for bits in 666 777; do
      case="as $user, a hard link by $planter to the user's mode-$bits file in a folder of mode $mode"
      dir=$work/hard-$user-$mode-$bits
      mkdir "$dir"
      chmod "$mode" "$dir"
      victim=$work/victim-$user-$mode-$bits
      echo "my own file" >"$victim"
      chown "$user" "$victim"
      chmod "$bits" "$victim"
      as "$planter" ln "$victim" "$dir/graph-1.dot" || { fail "$case: could not plant"; continue; }
      printf '%s' "$session" | as "$user" sh -c 'umask 022; exec timeout 10 "$@"' sh \
        "$program" --dot "$dir" --steps >/dev/null 2>"$work/err"
      status=$?
      [ "$status" -eq 0 ] || fail "$case: status $status: $(cat "$work/err")"
      [ "$(stat -c %a "$dir/graph-1.dot")" = 644 ] ||
        fail "$case: the picture is mode $(stat -c %a "$dir/graph-1.dot")"
      [ "$(cat "$victim")" = "my own file" ] && [ "$(stat -c %a "$victim")" = "$bits" ] ||
        fail "$case: the linked file changed"
    done
  done
done

# --- two runs into one folder at once
# make_session SEED KEYS: 20 actions, each a 20-vertex graph with many edges or arcs.
make_session() {
  awk -v seed="$1" -v keys="$2" 'BEGIN {
    srand(seed)
    for (a = 0; a < 20; a++) {
      key = substr(keys, a % length(keys) + 1, 1)
      count = 40 + int(rand() * 60)
      printf "%s\n20 %d\n", key, count
      for (e = 0; e < count; e++) {
        printf "%d %d", 1 + int(rand() * 20), 1 + int(rand() * 20)
        if (key == 1) printf " %d", int(rand() * 100)
        printf "\n"
      }
    }
    print 0 }'
}
make_session 1 2 >"$work/a.in"
make_session 2 21 >"$work/b.in"
# Each file as either run writes it alone, as md5sum lists it ("hash  name").
for run in a b; do
  mkdir "$work/alone-$run"
  "$program" --dot "$work/alone-$run" --steps <"$work/$run.in" >/dev/null
  (cd "$work/alone-$run" && md5sum -- *) >>"$work/whole"
done
shared=$work/together
mkdir "$shared"
torn=0
# Runs whose hidden names were alike (every random byte 0, O_EXCL dropped) tore or failed in 3
# rounds of 10: 20 rounds miss that about once in a thousand.
for round in $(seq 20); do
  "$program" --dot "$shared" --steps <"$work/a.in" >/dev/null 2>"$work/err-a" &
  first=$!
  "$program" --dot "$shared" --steps <"$work/b.in" >/dev/null 2>"$work/err-b"
  statusB=$?
  wait "$first"
  statusA=$?
  [ "$statusA" -eq 0 ] && [ "$statusB" -eq 0 ] ||
    fail "together, round $round: statuses $statusA and $statusB: $(cat "$work/err-a" "$work/err-b")"
  mixed=$(cd "$shared" && md5sum -- * | grep -v -x -F -f "$work/whole")
  [ -z "$mixed" ] || torn=$((torn + $(wc -l <<<"$mixed")))
  left=$(ls -A "$shared" | grep '^\.')
  [ -z "$left" ] || fail "together, round $round: left behind: $left"
  rm -f "$shared"/*
done
[ "$torn" -eq 0 ] || fail "together: $torn files were neither run's own"

# --- the folder renamed and a link to another put in its place between two actions
dir=$work/swapped
mkdir "$dir" "$work/elsewhere"
{
  printf '2\n3 2\n1 2\n2 3\n'
  for _ in $(seq 100); do
    [ -e "$dir/graph-1.dot" ] && break
    sleep 0.05
  done
  mv "$dir" "$work/moved"
  ln -s "$work/elsewhere" "$dir"
  printf '2\n3 2\n1 2\n2 3\n0\n'
} | "$program" --dot "$dir" --steps >/dev/null 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "swapped folder: status $status: $(cat "$work/err")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "swapped folder: written through the link: $(ls -A "$work/elsewhere")"
cmp -s "$work/moved/graph-2.dot" "$work/reference/graph-1.dot" ||
  fail "swapped folder: the second picture is not in the folder first opened"

[ "$failures" -eq 0 ] || exit 1
echo "pictures in a shared folder are neither redirected, torn nor mixed"
