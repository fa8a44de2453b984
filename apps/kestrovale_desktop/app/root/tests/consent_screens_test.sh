#!/usr/bin/env bash
# The consent questions and the usage data section in the running program,
# as a user meets them, on a real X server (Xvfb with openbox, fresh XDG
# folders), light and dark: a read of the demo text in Auto that covers
# most of it; when the prompter closes, the crash-report question and, once
# it is answered, the measurement question, neither closed by Escape or a
# press beside it; "Don’t send" and "Don’t share" stored; then the title
# bar's gear, the usage data section off, switched on (the identifier row
# comes once the client has started) and off again (the identifier and the
# measurement folder gone). Shots of each step go to the output folder.
# Usage: consent_screens_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../../../testing/x11_app.sh"
keys="$work/keys.json"
finish() {
  mkdir -p "$out/logs"
  cp "$work"/*.log "$out/logs/" 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

start_x11_session "$work" 1600x1000
shot() {
  xdotool mousemove 5 5
  sleep 0.6
  import -window root "$out/$1.png"
}
lacks_key() { ! has_key "$1"; }
# stored <key> <value>: the preference file holds the value under the key.
stored() {
  python3 -c 'import json,sys; v=json.load(open(sys.argv[1]))["values"].get(sys.argv[2]); sys.exit(0 if json.dumps(v) == sys.argv[3] else 1)' \
    "$1/config/Kestrovale/preferences.json" "$2" "$3" 2>/dev/null
}
measurement_folder() { find "$1" -type d -name analytics | grep -q .; }
# press_until <x> <y> <check...>: a click at the place until the check holds;
# a busy program may miss a click, so it is clicked again after 10 s, three
# times at most, and only while the check does not hold.
press_until() {
  local x=$1 y=$2 try
  shift 2
  for try in 1 2 3; do
    xdotool mousemove "$x" "$y" click 1
    wait_until 100 "$@" && return 0
  done
  return 1
}
# press_key_until <key> <check...>: press_until at the keyed widget's middle.
press_key_until() {
  local x y w h
  read -r x y w h < <(key_rect "$1") || fail "no widget keyed $1"
  shift
  press_until $((x + w / 2)) $((y + h / 2)) "$@"
}

# read_most_of_the_demo <window>: the demo in the prompter, played in Auto
# at a high speed and stepped on by the arrow key, then closed.
read_most_of_the_demo() {
  local window=$1 cx cy cw ch
  wait_until 100 card_rect >/dev/null || fail "no text card on the screen"
  read -r cx cy cw ch < <(card_rect) || fail "no text card on the screen"
  # The prompter button sits at the first card's lower right.
  press_until $((cx + cw - 31)) $((cy + ch - 28)) has_key main-window-read \
    || fail "the demo did not open in the prompter"
  sleep 1.5
  running || fail "the program ended when the demo was opened"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # Auto, the right half of the mode switch above the play button.
  xdotool mousemove --window "$window" $((WIDTH / 2 + 50)) $((HEIGHT - 211)) click 1
  sleep 0.5
  xdotool key --clearmodifiers space
  sleep 0.5
  local step
  for step in $(seq 1 12); do xdotool key --clearmodifiers Up; done
  for step in $(seq 1 80); do
    xdotool key --clearmodifiers Right
    sleep 0.05
  done
  sleep 2
  xdotool key --clearmodifiers Escape
}

run_in_theme() {
  local theme=$1 dark=$2 home="$work/home-$1"
  mkdir -p "$home/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.theme.dark": %s}}\n' "$dark" \
    >"$home/config/Kestrovale/preferences.json"
  rm -f "$keys"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window Kestrovale 600) || fail "no window titled Kestrovale within 60 s"
  wait_until 600 bash -c "ls -A '$home/data/Kestrovale/scripts' 2>/dev/null | grep -q ." \
    || fail "no demo text in the library within 60 s"
  sleep 1
  read_most_of_the_demo "$window"

  # The crash question first; Escape and a press beside it leave it open.
  wait_until 100 has_key crash.ask || fail "no crash question after a read of most of the demo"
  shot "crash_ask_$theme"
  xdotool key --clearmodifiers Escape
  xdotool mousemove --window "$window" 40 500 click 1
  sleep 1
  has_key crash.ask || fail "Escape or a press beside it closed the crash question"
  lacks_key measurement.ask || fail "the measurement question came before the crash question was answered"
  press_key_until crash.ask.decline stored "$home" desk.privacy.crashReports false \
    || fail "\"Don’t send\" was not stored"

  # Then the measurement question, closed only by its answers.
  wait_until 100 has_key measurement.ask || fail "no measurement question after the crash question"
  shot "measurement_ask_$theme"
  xdotool key --clearmodifiers Escape
  xdotool mousemove --window "$window" 40 500 click 1
  sleep 1
  has_key measurement.ask || fail "Escape or a press beside it closed the measurement question"
  press_key_until measurement.ask.decline lacks_key measurement.ask || fail "\"Don’t share\" did not close the question"
  wait_until 50 stored "$home" desk.privacy.usageMeasurement false || fail "\"Don’t share\" was not stored"
  measurement_folder "$home" && fail "something was measured after \"Don’t share\""

  # The usage data section from the title bar's gear: off, on, off again.
  click_key_until titlebar-settings settings-section-usageData || fail "the gear opened no settings window"
  click_key_until settings-section-usageData measurement.tier1 \
    || fail "the usage data section shows no measurement switch"
  lacks_key measurement.id || fail "an identifier is shown while nothing is measured"
  shot "usage_data_off_$theme"
  local x y w h
  read -r x y w h < <(key_rect measurement.tier1)
  press_until $((x + w - 30)) $((y + h / 2)) stored "$home" desk.privacy.usageMeasurement true \
    || fail "switching measuring on was not stored"
  wait_until 100 has_key measurement.id || fail "no identifier once measuring was switched on"
  shot "usage_data_on_$theme"
  press_until $((x + w - 30)) $((y + h / 2)) stored "$home" desk.privacy.usageMeasurement false \
    || fail "switching measuring off was not stored"
  wait_until 100 lacks_key measurement.id || fail "the identifier stayed once measuring was switched off"
  wait_until 50 bash -c "! find '$home' -type d -name analytics | grep -q ." \
    || fail "the measurement folder stayed once measuring was switched off"
  xdotool key --clearmodifiers Escape
  sleep 0.5
  running || fail "the program ended in the settings window"
  quit_program "$window"
}

run_in_theme light false
run_in_theme dark true
echo "consent screens test passed"
