#!/usr/bin/env bash
# The editing station in the real program on a real X server (Xvfb with
# openbox, 1600x1000, fresh XDG folders): with a text open in the editor, the
# devices list shows it on the separate window only, and the show starts from
# the cast icon; the editor turns into the station, with the rail and the
# devices pane when wide and the Chapters and Devices buttons when narrow.
# Its play disc and next-block arrow move the read (the pill's "§" follows),
# End asks before the other screen goes dark, and "Stop showing" brings the
# editor back. Screenshots of the station wide and narrow, light and dark, go
# to the output folder, and one in each theme while Space held leads the read.
# Usage: station_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_app.sh"
keys="$work/keys.json"
scripts="$work/home/data/Kestrovale/scripts"
finish() {
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

start_x11_session "$work" 1600x1000

shot() { import -window root "$out/$1.png"; }
gone() {
  python3 -c 'import json,sys; sys.exit(sys.argv[2] in json.load(open(sys.argv[1])))' "$keys" "$1"
}
start_program run1 "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
wait_until 300 bash -c "ls -A '$scripts' 2>/dev/null | grep -q json" || fail "no demo text within 30 s"
wait_until 50 test -s "$keys" || fail "no key geometry written"
sleep 1
xdotool windowsize "$window" 1400 900
sleep 1

open_card_in_editor
wait_until 50 has_key titlebar-cast || fail "the editor's title bar shows no cast icon"

# The show: the separate window ticked, this computer not reading, started
# at once from the icon.
click_key titlebar-cast
wait_until 50 has_key devices-list || fail "the cast icon opened no devices list"
wait_until 50 has_key "device-row-this-computer:window" || fail "the list offers no separate window"
sleep 0.5
click_key "device-row-this-computer:window"
sleep 0.5
read -r x y w h < <(key_rect this-device-row) || fail "no row for this computer"
xdotool mousemove $((x + w - 26)) $((y + h / 2))
sleep 0.2
xdotool click 1
sleep 0.5
click_key start-at-once-switch
sleep 0.5
click_key devices-list-close
wait_until 50 gone devices-list || fail "the devices list did not close"
click_key titlebar-cast
wait_until 100 has_key station-play || fail "the editor did not turn into the station when the show started"
has_key editor-teleprompter && fail "the station still shows the editor's bottom bar"

# Out of the way: the separate window shows the text over the main one.
for shown in $(xdotool search --onlyvisible --name "^Welcome to Kestrovale\$" 2>/dev/null || true); do
  xdotool windowminimize "$shown" || true
done
sleep 0.5

# The page of the station: block numbers and the reader's line; a chosen
# block offers its actions, and a second click lets it go.
wait_until 50 has_key station-block-0 || fail "the station's page shows no block numbers"
has_key editor-on-air-line || fail "the station's page shows no reader's line"
# A loaded machine (the suite starts its window tests side by side) can
# take longer than a few seconds to lay the chosen block's actions out.
click_key station-block-0
wait_until 150 has_key station-read-from-here || fail "a chosen block offers no Read from here"
click_key station-block-0
wait_until 50 gone station-read-from-here || fail "a second click did not let the block go"

wide_and_narrow() {
  local theme=$1
  xdotool windowsize "$window" 1400 900
  sleep 1.2
  wait_until 50 has_key station-rail || fail "no block rail in the wide station ($theme)"
  has_key station-devices-pane || fail "no devices pane in the wide station ($theme)"
  xdotool mousemove 5 5
  sleep 0.4
  shot "station-wide-$theme"
  xdotool windowsize "$window" 900 800
  sleep 1.2
  wait_until 50 gone station-rail || fail "the rail stays in the narrow station ($theme)"
  has_key station-blocks-button || fail "the narrow station has no Chapters button ($theme)"
  has_key station-devices-button || fail "the narrow station has no Devices button ($theme)"
  xdotool mousemove 5 5
  sleep 0.4
  shot "station-narrow-$theme"
}
wide_and_narrow dark

# The next arrow moves the read a block on, which leaves an undo chip.
xdotool windowsize "$window" 1400 900
sleep 1.2
gone station-undo || fail "an undo chip before any jump"
click_key station-next-block
wait_until 50 has_key station-undo || fail "the next-block arrow left no undo chip"
click_key station-play
sleep 0.6

# Space held outside the text leads the read: the pill says Lead, and the
# page's lead line takes the place of the reading-line marks.
lead_with_space() {
  local theme=$1
  wait_until 50 has_key station-reading-line || fail "no reading-line marks in the station ($theme)"
  click_key station-pill
  sleep 0.3
  xdotool keydown space
  wait_until 50 has_key editor-lead-line || fail "no lead line while Space leads the read ($theme)"
  sleep 0.5
  xdotool mousemove 5 5
  shot "station-leading-$theme"
  xdotool keyup space
  wait_until 50 gone editor-lead-line || fail "the lead line stayed after Space was let go ($theme)"
  sleep 0.4
}
lead_with_space dark

click_key titlebar-theme
sleep 1.2
wide_and_narrow light
lead_with_space light

# End: another screen shows the read, so it asks; Stop showing ends the show.
click_key station-end
wait_until 50 has_key station-end-confirm || fail "End did not ask while the separate window shows the read"
xdotool mousemove 5 5
sleep 0.4
shot station-end-light
click_key station-end-confirm-stop
wait_until 100 gone station-play || fail "the station stayed after Stop showing"
wait_until 50 has_key editor-teleprompter || fail "the editor's bottom bar did not come back"

quit_program "$window"
echo "the station was shown, steered and ended in the program"
