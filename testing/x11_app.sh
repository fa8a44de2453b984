# Helpers for scripts that drive the real program on a private X server,
# sourced by them (it sources x11_session.sh itself):
#
#   program=$1
#   work=$(mktemp -d)
#   source testing/x11_app.sh
#   trap finish_x11_app EXIT
#   start_x11_session "$work" 1600x1000
#   start_program run1 "$work/home"
#   window=$(wait_for_window) || fail "no window"
#   close_program "$window" || fail "the program ended with $?"
#
# The caller sets $program (the program to run) and $work (its folder,
# removed at the end); the program's PID is in $program_pid while it runs,
# and each run's output in "$work/<log name>.log".

source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

program_pid=""

# finish_x11_app: the program (if it still runs) and the X server stopped,
# the work folder removed; the scripts' EXIT trap.
finish_x11_app() {
  if [[ -n "$program_pid" ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  stop_x11_session
  rm -rf "$work"
}

# fail <message>: says why, shows the end of each run's output and ends the
# script with 1.
fail() {
  echo "FAILED: $*"
  for log in "$work"/run*.log; do
    [[ -f "$log" ]] && { echo "--- $log"; tail -n 40 "$log"; }
  done
  exit 1
}

# differs <shot> <shot>: more than 2000 pixels of "$work/<shot>.png" differ
# by more than a shade. ImageMagick writes a large count in exponent form
# ("1.0496e+06"), which the shell cannot compare: it is made whole first.
differs() {
  local count
  count=$(compare -metric AE -fuzz 4% "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1 || true)
  (( $(awk -v count="$count" 'BEGIN { printf "%d", count + 0 }') > 2000 ))
}

# wait_until <tenths> <command...>: polls the command until it succeeds.
wait_until() {
  local tenths=$1
  shift
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

running() { kill -0 "$program_pid" 2>/dev/null; }
ended() { ! running; }

# start_program <log name> <home> [VAR=value...]: the program in the
# background with fresh XDG folders under <home> (the runtime folder, where
# its sign-in door lives, this user's only); the assignments given come
# after those, so they can replace one.
start_program() {
  local name=$1 home=$2
  shift 2
  mkdir -p "$home/runtime"
  chmod 0700 "$home/runtime"
  env -u QT_QPA_PLATFORM HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" ASAN_OPTIONS="$x11_asan_options" \
    "$@" "${x11_offline[@]}" "$program" >"$work/$name.log" 2>&1 &
  program_pid=$!
}

# wait_for_window [exact title, Kestrovale] [tenths of a second, 100]:
# prints the window id; fails at once when the program ends first.
wait_for_window() {
  local title=${1:-Kestrovale} tenths=${2:-100} window=""
  for _ in $(seq 1 "$tenths"); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && { echo "$window"; return 0; }
    running || return 1
    sleep 0.1
  done
  return 1
}

# geometry <window>: "x y width height" of the window's client area.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x, y, w, h}'
}

# close_program <window>: the window's close, as a user would, and the end
# of the program awaited (10 s); returns the program's exit status. On a
# loaded machine the window manager now and then misses the key, so it is
# pressed once more after 5 s; a program still running then has its threads'
# stacks written into the failure.
close_program() {
  local tries
  for tries in 1 2; do
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+F4
    wait_until 50 ended && break
  done
  if running; then
    echo "the active window is $(xdotool getactivewindow 2>/dev/null || echo none), the program's is $1"
    show_stacks
    fail "the program did not end when its window closed"
  fi
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  return $status
}

# show_stacks: every thread's stack of the program under test and of its
# children, for a failure that hangs (gdb, when the machine has it).
show_stacks() {
  command -v gdb >/dev/null || return 0
  local pid
  for pid in "$program_pid" $(pgrep -P "$program_pid" 2>/dev/null); do
    echo "--- threads of $pid ($(readlink "/proc/$pid/exe" 2>/dev/null))"
    timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 30" 2>/dev/null | grep -E "^(Thread|#)" || true
  done
}

# quit_program <window>: close_program, and a failure unless the program
# ended with 0.
quit_program() {
  close_program "$1" || fail "the program ended with $?"
}

# Where the program's keyed widgets are, for a program started with
# KESTROVALE_KEY_GEOMETRY="$keys" (the caller sets $keys).
# key_rect <key>: "x y width height" of the keyed widget, from the program's file.
key_rect() {
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))[sys.argv[2]]; print(*r)' "$keys" "$1" 2>/dev/null
}
has_key() { key_rect "$1" >/dev/null; }
# card_rect [n]: "x y width height" of the n-th text card on the screen (1
# unless told), counted by rows, left to right.
card_rect() {
  python3 -c '
import json, sys
keys = json.load(open(sys.argv[1]))
cards = sorted((r for k, r in keys.items()
                if k.startswith("library-card-") and k not in ("library-card-menu", "library-card-prompt")),
               key=lambda r: (r[1], r[0]))
print(*cards[int(sys.argv[2]) - 1])' "$keys" "${1:-1}" 2>/dev/null
}
# device_row: the key of the one device row in the library's rail ("rail-"
# and its id), empty unless there is exactly one.
device_row() {
  python3 -c '
import json, sys
keys = json.load(open(sys.argv[1]))
rows = [k for k in keys if k.startswith("rail-") and k not in
        ("rail-this-mac", "rail-add-device", "rail-row-menu")
        and not k.startswith(("rail-collection-", "rail-source-"))]
print(rows[0] if len(rows) == 1 else "")' "$keys" 2>/dev/null
}
has_device_row() { [[ -n $(device_row) ]]; }
# open_card_in_editor [n]: a click on the n-th text card (1 unless told),
# below its menu and play button, and the editor open on its text.
open_card_in_editor() {
  local x y w h
  read -r x y w h < <(card_rect "${1:-1}") || fail "no text card on the screen"
  xdotool mousemove $((x + w / 2)) $((y + 60))
  sleep 0.2
  xdotool click 1
  wait_until 100 has_key editor-block-field || fail "the editor did not open from the card"
}
# click_key <key> [x offset]: a click on the keyed widget, at its middle
# unless an offset from its left edge is given.
click_key() {
  local x y w h
  read -r x y w h < <(key_rect "$1") || fail "no widget keyed $1"
  xdotool mousemove $((x + ${2:-w / 2})) $((y + h / 2))
  sleep 0.2
  xdotool click 1
}
# click_key_until <key> <shown key> [x offset]: a click on <key> (at the
# offset from its left edge when given) until <shown key> is there; a
# program still busy may miss a click, so it is clicked again after 10 s,
# three times at most.
click_key_until() {
  local try
  for try in 1 2 3; do
    click_key "$1" ${3:+"$3"}
    wait_until 100 has_key "$2" && return 0
  done
  return 1
}
