#!/usr/bin/env bash
# The program with the real app library on a real X server (Xvfb with
# openbox, 1600x1000, fresh XDG folders): the main window "Kestrovale"
# appears within 10 s, 1280x820 and centred; the window manager cannot make
# it smaller than 960x640; a placement left on one run is restored on the
# next; a start-up that fails shows its dialog and ends with 1 once it is
# closed. Screenshots of the first window and of the prompter opened from
# it (through the editor) go to the output folder.
# Usage: startup_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_app.sh"
trap finish_x11_app EXIT

start_x11_session "$work" 1600x1000

# --- first run: the default placement ---
mkdir -p "$work/home"
keys="$work/keys.json"
start_program run1 "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window Kestrovale 100) || fail "no window titled Kestrovale within 10 s"
read -r x y w h < <(geometry "$window")
echo "first window: ${w}x${h} at $x,$y"
[[ "$w" == 1280 && "$h" == 820 ]] || fail "the first window is ${w}x${h}, not 1280x820"
(( x >= 158 && x <= 162 && y >= 88 && y <= 92 )) || fail "the first window is at $x,$y, not centred at 160,90"
# The library shows the demo once it is read; then the shot.
# The folder is listed on every poll, not once when the line is read.
wait_until 300 bash -c "ls -A '$work/home/data/Kestrovale/scripts' 2>/dev/null | grep -q ." \
  || fail "no demo text in the library within 30 s"
sleep 1
import -window root "$out/first_window.png"

# The first text opens in the prompter from its card; Escape takes it
# off the window again.
# Its prompter button sits at the first card's lower right.
wait_until 100 card_rect >/dev/null || fail "no text card on the screen"
read -r cx cy cw ch < <(card_rect) || fail "no text card on the screen"
xdotool mousemove $((cx + cw - 31)) $((cy + ch - 28)) click 1
sleep 1.5
running || fail "the program ended when a text was opened"
import -window root "$out/prompter.png"
xdotool key --clearmodifiers Escape
sleep 0.5

xdotool windowsize "$window" 600 400
# The window manager answers the request with a size of its own.
size_changed() {
  local gx gy gw gh
  read -r gx gy gw gh < <(geometry "$window")
  [[ "$gw" != 1280 || "$gh" != 820 ]]
}
wait_until 100 size_changed || fail "the window manager did not answer the request for 600x400"
read -r x y w h < <(geometry "$window")
echo "after asking for 600x400: ${w}x${h}"
(( w >= 960 && h >= 640 )) || fail "the window shrank to ${w}x${h}, below 960x640"

# A placement of our own, left for the next run.
xdotool windowsize "$window" 1100 700
xdotool windowmove "$window" 200 120
prefs="$work/home/config/Kestrovale/preferences.json"
wait_until 50 grep -q '"desk.window.placement.v1": "[0-9.]*,[0-9.]*,1100.0,700.0"' "$prefs" \
  || fail "no placement of 1100x700 stored: $(cat "$prefs" 2>/dev/null)"
read -r x y w h < <(geometry "$window")
echo "moved: ${w}x${h} at $x,$y; stored: $(grep -o '"desk.window.placement.v1": "[^"]*"' "$prefs")"
saved_x=$x saved_y=$y
status=0
close_program "$window" || status=$?
[[ $status -eq 0 ]] || fail "the first run ended with $status"

# --- second run: the placement comes back ---
start_program run2 "$work/home"
window=$(wait_for_window Kestrovale 100) || fail "no window on the second run"
read -r x y w h < <(geometry "$window")
echo "second window: ${w}x${h} at $x,$y"
[[ "$w" == 1100 && "$h" == 700 ]] || fail "the restored window is ${w}x${h}, not 1100x700"
(( x >= saved_x - 2 && x <= saved_x + 2 && y >= saved_y - 2 && y <= saved_y + 2 )) \
  || fail "the restored window is at $x,$y, not $saved_x,$saved_y"
status=0
close_program "$window" || status=$?
[[ $status -eq 0 ]] || fail "the second run ended with $status"

# --- a start that fails: its data folder is a file ---
touch "$work/not-a-folder"
start_program run3 "$work/home" XDG_DATA_HOME="$work/not-a-folder"
dialog=$(wait_for_window "Kestrovale couldn't start" 100) || fail "no dialog for a start that failed"
xdotool search --onlyvisible --name '^Kestrovale$' >/dev/null 2>&1 && fail "the main window shows after a failed start"
import -window root "$out/startup_failed.png"
# Closed as a user would: its Close button.
read -r dx dy dw dh < <(geometry "$dialog")
xdotool mousemove $((dx + dw - 45)) $((dy + dh - 24)) click 1
wait_until 100 ended || fail "the program lingers after its failure was shown"
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 1 ]] || fail "a failed start ended with $status, not 1"
grep -q "\[start\] start-up failed: " "$work/run3.log" || fail "no log line of the failed start"
echo "start-up test passed; screenshots in $out"
