#!/usr/bin/env bash
# This computer's further screens in the real program on a real X server
# (Xvfb with openbox, fresh XDG folders): the demo text's card menu shows it
# in the overlay strip, a window of its own over the main window; then the
# prompter opens from the card's play button and its top bar opens the
# operator window, whose header opens the join sheet. Screenshots of the
# screen go to the output folder.
# Usage: screens_test.sh <kestrovale_desktop> <output folder>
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

start_x11_session "$work" 1920x1080
mkdir -p "$work/home"
start_program run "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window Kestrovale 600) || fail "no window titled Kestrovale within 60 s"
wait_until 600 bash -c "ls -A '$scripts' 2>/dev/null | grep -q ." || fail "no demo text in the library"
wait_until 100 test -s "$keys" || fail "no key geometry written"
sleep 1
wait_until 100 card_rect >/dev/null || fail "no text card on the screen"
read -r x y w h < <(card_rect) || fail "no text card on the screen"
# The card's menu shows while the pointer is over the card.
xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.5
wait_until 50 has_key library-card-menu || fail "the card shows no menu"
click_key library-card-menu
wait_until 50 has_key desk-menu-row-layers || fail "the card's menu has no overlay entry"
click_key desk-menu-row-layers
strip=""
for _ in $(seq 1 200); do
  strip=$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r id; do
    [[ "$id" == "$window" ]] && continue
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    [[ "$name" != openbox* ]] && { echo "$id"; break; }
  done || true)
  [[ -n "$strip" ]] && break
  running || fail "the program ended when the strip was asked for"
  sleep 0.1
done
[[ -n "$strip" ]] || fail "no strip window opened"
sleep 2
import -window root "$out/strip_over_the_library.png"
# The read follows the voice: the question about the speech pack waits;
# "Not now" stands left of its download button.
if wait_until 50 has_key pack-fetch-yes; then
  click_key pack-fetch-yes -40
  sleep 1
fi
# The title bar's strip mark closes the strip.
click_key titlebar-strip-close
wait_until 100 bash -c "! xdotool search --onlyvisible --name . 2>/dev/null | grep -qx '$strip'" \
  || fail "the strip did not close from the title bar"

xdotool mousemove $((x + w / 2)) $((y + h / 2))
sleep 0.5
click_key library-card-prompt
wait_until 200 has_key reading-operator-window || fail "the prompter did not open"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2))
sleep 0.3
xdotool mousemove --window "$window" $((WIDTH / 2 + 10)) $((HEIGHT / 2 + 10))
sleep 0.3
click_key reading-operator-window
wait_until 100 has_key operator-window || fail "the operator window did not open"
sleep 1
import -window root "$out/operator_window.png"
click_key operator-host
wait_until 100 has_key operator-join-sheet || fail "the join sheet did not open"
sleep 1
import -window root "$out/operator_join_sheet.png"
running || fail "the program ended"
xdotool key --window "$window" --clearmodifiers Escape
sleep 0.5
click_key operator-close
wait_until 50 bash -c "! python3 -c 'import json,sys; sys.exit(0 if \"operator-window\" in json.load(open(sys.argv[1])) else 1)' '$keys'" \
  || fail "the operator window did not close"
quit_program "$window"
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$work/run.log"; then
  fail "a sanitizer reported"
fi
echo "screens test passed"
