#!/usr/bin/env bash
# A whole run of the real program and app library on a real X server (Xvfb
# with openbox, fresh XDG folders): start, open the demo text in the editor
# and from it in the prompter, play by voice and decline the speech pack,
# play in Auto, close the prompter, quit. The run fails when the program
# ends on its own before the quit, ends with a status other than 0, takes
# longer than the deadline to quit, or writes a sanitizer's report (in the
# sanitized tree the program and the app library are both instrumented, so
# the engines' disposal at exit is checked, leaks included).
# Usage: read_and_quit_test.sh <kestrovale_desktop> [seconds to quit, 60]
set -euo pipefail
program=$1
quit_seconds=${2:-60}
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_app.sh"
log="$work/run.log"
trap finish_x11_app EXIT
# Its one run's output, more of it than the shared failure shows.
fail() {
  echo "FAILED: $*"
  [[ -f "$log" ]] && { echo "--- the program's output"; tail -n 80 "$log"; }
  exit 1
}

still_running() { running || fail "the program ended $1"; }

# shot <name>: the main window's pixels, to see what an action changed.
shot() { import -window "$window" "$work/$1.png"; }

# A leak outside our code is not the program's (see the suppressions); the
# sanitized suite names them, a run on its own finds them here.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../../../../.." && pwd)/testing/lsan.supp}

start_x11_session "$work" 1600x1000
mkdir -p "$work/home"
keys="$work/keys.json"
start_program run "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"

window=$(wait_for_window Kestrovale 600) || {
  still_running "before its window was up"
  fail "no window titled Kestrovale within 60 s"
}
wait_until 600 bash -c "ls -A '$work/home/data/Kestrovale/scripts' 2>/dev/null | grep -q ." \
  || fail "no demo text in the library within 60 s"

# The demo is the first text of the library; a click on its card opens it
# in the editor, and Space there (no field has the focus yet) in the
# prompter over the page.
wait_until 100 bash -c "xdotool windowactivate --sync $window >/dev/null 2>&1" || true
# The library as drawn: two shots a moment apart alike.
drawn() { shot library_before && sleep 0.3 && shot library && ! differs library_before library; }
wait_until 100 drawn || fail "the library did not settle"
# The first text's card; the pointer then rests on the title bar, so that
# no hover differs between the shots.
wait_until 100 card_rect >/dev/null || fail "no text card on the screen"
read -r x y w h < <(card_rect) || fail "no text card on the screen"
xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 1
xdotool mousemove --window "$window" 640 24
editing() { shot editor_before && differs library editor_before && sleep 0.3 && shot editor \
  && ! differs editor_before editor; }
wait_until 300 editing || fail "the editor did not open over the library"
xdotool key --clearmodifiers space
opened() { shot prompter && differs editor prompter; }
wait_until 300 opened || fail "the prompter did not open over the editor"
still_running "when the demo was opened"

# Space plays by voice: no speech pack is on this computer, so a card asks
# before the download; Escape declines it and nothing downloads.
xdotool key --clearmodifiers space
asked() { shot asked && differs prompter asked; }
wait_until 300 asked || fail "Space did not ask for the speech pack"
xdotool key --clearmodifiers Escape
declined() { shot declined && differs asked declined; }
wait_until 300 declined || fail "Escape did not close the question"
still_running "when the speech pack was declined"

# Auto, the right half of the mode switch above the play button, needs no
# pack; Space plays, the text moves on.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2 + 50)) $((HEIGHT - 211)) click 1
sleep 0.5
shot auto
xdotool key --clearmodifiers space
playing() { shot playing && differs auto playing; }
wait_until 300 playing || fail "Space did not start the read"
moved() { shot moved && differs playing moved; }
wait_until 300 moved || fail "the text did not move while playing"
still_running "while the demo played"

# Escape takes the prompter off the window: the editor again.
xdotool mousemove --window "$window" 640 24
xdotool key --clearmodifiers Escape
closed() { shot closed && ! differs editor closed; }
wait_until 300 closed || fail "the prompter did not close"
still_running "when the prompter closed"

# The quit: the window's close, as a user would.
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
wait_until $((quit_seconds * 10)) ended || fail "the program did not quit within $quit_seconds s"
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "the program ended with $status"

# Any sanitizer's report fails the run, even one that did not change the
# exit status.
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: [A-Za-z]*Sanitizer' "$log"; then
  fail "a sanitizer reported"
fi
echo "read and quit test passed"
