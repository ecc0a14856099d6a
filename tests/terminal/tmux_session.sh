#!/usr/bin/env bash
# Types a key 2 session at the program in a real terminal (tmux), waiting for each prompt on
# the screen as a person would, and checks what the screen shows; then Ctrl-D at the menu.
#
#   tmux_session.sh PROGRAM utf8   in a UTF-8 locale
#   tmux_session.sh PROGRAM gbk    in a GBK locale made with localedef, shown through luit
# Exits 77 (skipped), saying why on a line "skipped: ...", without tmux, or in the GBK case
# where luit or the locale cannot be had.
set -euo pipefail
program=$1
mode=$2
if ! command -v tmux >/dev/null; then
  echo "skipped: tmux is not installed"
  exit 77
fi
scratch=$(mktemp -d)
socket="graph-demo-$$"
tm() { tmux -u -L "$socket" -f "$scratch/tmux.conf" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
printf 'set -g remain-on-exit on\nset -g history-limit 0\n' >"$scratch/tmux.conf"

launch=(env LANG=C.UTF-8 LC_ALL=C.UTF-8)
if [ "$mode" = gbk ]; then
  # luit turns the program's GBK into the UTF-8 that tmux shows; it needs the X11 font
  # encodings (xfonts-encodings) for that.
  if ! command -v luit >/dev/null || [ ! -d /usr/share/fonts/X11/encodings ]; then
    echo "skipped: luit, or the font encodings it converts GBK with, is not installed"
    exit 77
  fi
  if ! localedef -i zh_CN -f GBK "$scratch/zh_CN.GBK" >/dev/null 2>&1; then
    echo "skipped: localedef cannot make a zh_CN.GBK locale here"
    exit 77
  fi
  launch=(luit -encoding GBK -- env LOCPATH="$scratch" LANG=zh_CN.GBK LC_ALL=zh_CN.GBK)
fi

screen() { tm capture-pane -p -t demo; }
fail() {
  echo "FAILED: $*"
  echo "---- screen ----"
  screen
  exit 1
}
wait_for() {
  local i
  for i in $(seq 1 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  fail "timed out waiting for: $1"
}

# Something stands on the screen before the program starts, so that the clear can be seen.
# The program's own exit status is kept in a file: in the GBK case the pane's process is luit.
tm new-session -d -s demo -x 120 -y 60 \
  "echo left-over line; echo another; exec ${launch[*]} sh -c '\"\$0\"; echo \$? >$scratch/status' $program"

wait_for "0.退出程序"
first=$(screen | head -n 1)
[ "$first" = "* * * * * * * * * * * * * * * * * * * * * * * * *" ] ||
  fail "first screen line is not the banner's first line: '$first'"
screen | grep -qF "实验四 图" || fail "the title does not read correctly"

tm send-keys -t demo "2" Enter
wait_for "请输入图的顶点数(<20),弧数(以空格作为间隔):"
tm send-keys -t demo "4 4" Enter
wait_for "请输入4条弧的信息(格式:弧尾 弧头)(以空格作为间隔):"
for arc in "1 2" "1 3" "2 4" "3 4"; do
  tm send-keys -t demo "$arc" Enter
done
wait_for "广度优先递归遍历:"
sleep 0.2
shown=$(screen)
grep -qF "     1→3" <<<"$shown" || fail "the arc 1→3 is not shown"
grep -A1 -F "深度优先非递归遍历:" <<<"$shown" | tail -n 1 | grep -qE '^1 +3 +4 +2 *$' ||
  fail "depth-first order 1 3 4 2 not shown"
grep -A1 -F "广度优先递归遍历:" <<<"$shown" | tail -n 1 | grep -qE '^1 +3 +2 +4 *$' ||
  fail "breadth-first order 1 3 2 4 not shown"

# Ctrl-D at the menu ends the program with the farewell, status 0.
tm send-keys -t demo C-d
wait_for "程序结束，按任意键退出!"
for i in $(seq 1 100); do
  [ "$(tm display-message -p -t demo '#{pane_dead}')" = 1 ] && break
  sleep 0.05
done
[ "$(tm display-message -p -t demo '#{pane_dead}')" = 1 ] || fail "the program did not end"
status=$(cat "$scratch/status" 2>/dev/null || echo none)
[ "$status" = 0 ] || fail "exit status $status"
echo "passed ($mode)"
