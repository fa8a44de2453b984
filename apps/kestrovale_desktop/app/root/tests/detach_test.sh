#!/usr/bin/env bash
# A read detached into a display window in the real program on a real X
# server (Xvfb with openbox, fresh XDG folders): the demo opens in the
# editor and from it in the prompter, plays in Auto, and the prompter's
# detach button opens a display window that joins the main window's show
# over 127.0.0.1 and follows the read; the window's text moves on while the
# read plays, and the editor shows the read's reading dock under the text.
# Screenshots of the screen go to the output folder.
# Usage: detach_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_app.sh"
keys="$work/keys.json"
scripts="$work/home/data/Kestrovale/scripts"
trap finish_x11_app EXIT
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../../../../.." && pwd)/testing/lsan.supp}

snap() { import -window "$1" "$work/$2.png"; }

start_x11_session "$work" 1920x1080
mkdir -p "$work/home"
start_program run "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window Kestrovale 600) || fail "no window titled Kestrovale within 60 s"
wait_until 600 bash -c "ls -A '$scripts' 2>/dev/null | grep -q ." || fail "no demo text in the library"
wait_until 100 test -s "$keys" || fail "no key geometry written"
sleep 1
open_card_in_editor
sleep 0.5
xdotool mousemove --window "$window" 640 24
xdotool key --clearmodifiers space
wait_until 200 has_key reading-detach || fail "the prompter did not open"
sleep 1
# Auto, then play: the right half of the mode switch above the play button.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2 + 50)) $((HEIGHT - 211)) click 1
sleep 0.5
xdotool key --clearmodifiers space
sleep 1
import -window root "$out/prompter_playing.png"
# The pointer wakes the top bar; the detach button opens the display window.
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
sleep 0.3
xdotool mousemove --window "$window" $((WIDTH / 2 + 10)) $((HEIGHT / 2 + 10))
sleep 0.3
click_key reading-detach
display=""
for _ in $(seq 1 200); do
  display=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
    [[ "$id" == "$window" ]] && continue
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    [[ -n "$name" && "$name" != "Kestrovale" && "$name" != openbox* ]] && { echo "$id"; break; }
  done || true)
  [[ -n "$display" ]] && break
  running || fail "the program ended when the read was detached"
  sleep 0.1
done
[[ -n "$display" ]] || fail "no display window opened"
sleep 2
snap "$display" first
import -window root "$out/display_window.png"
moved() { snap "$display" later && differs first later; }
wait_until 300 moved || fail "the display window's text did not move on with the read"
import -window root "$out/display_window_later.png"
running || fail "the program ended while the display window followed"
# Back in the editor, the live read shows its reading dock under the text.
wait_until 50 has_key reading-dock || fail "the editor shows no reading dock while the display window reads"
has_key reading-dock-stop || fail "the reading dock offers no stop"
xdotool windowminimize "$display"
xdotool mousemove 5 5
sleep 1
import -window root "$out/editor_reading_dock.png"
quit_program "$window"
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$work/run.log"; then
  fail "a sanitizer reported"
fi
echo "detach test passed"
