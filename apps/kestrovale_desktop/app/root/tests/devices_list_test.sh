#!/usr/bin/env bash
# The title bar's cast icon in the real program on a real X server (Xvfb
# with openbox, 1600x1000, fresh XDG folders): it is not in the library's
# title bar while no show runs; with a text open in the editor it is there,
# and its tap opens the devices list with the show list in it; the list's
# "Add a device" row opens the add-device sheet over it, and the help beside
# "Who listens" the voice-source help card; each closes by its own button.
# Screenshots of the icon, the list, the help card and the sheet, light and
# dark, go to the output folder.
# Usage: devices_list_test.sh <kestrovale_desktop> <output folder>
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
# The title bar's end, where the cast icon stands, three times as large.
shot_titlebar() {
  local x y w h
  read -r x y w h < <(key_rect shell-titlebar) || fail "no title bar"
  import -window root -crop "420x$h+$((x + w - 420))+$y" +repage -filter point -resize 300% "$out/$1.png"
}

start_program run1 "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
wait_until 300 bash -c "ls -A '$scripts' 2>/dev/null | grep -q json" || fail "no demo text within 30 s"
wait_until 50 test -s "$keys" || fail "no key geometry written"
sleep 1
has_key titlebar-cast && fail "the library's title bar shows the cast icon while no show runs"

# The first text card opens the editor, whose title bar carries the icon.
open_card_in_editor
wait_until 50 has_key titlebar-cast || fail "the editor's title bar shows no cast icon"
xdotool mousemove 5 500
sleep 0.6

# walk <theme>: the icon, the list it opens, the sheet from the list's add row.
walk() {
  local theme=$1
  # Away from the buttons: no hover in the shots.
  xdotool mousemove 5 500
  sleep 0.4
  shot "cast-icon-$theme"
  shot_titlebar "cast-icon-zoom-$theme"
  click_key titlebar-cast
  wait_until 50 has_key devices-list || fail "the cast icon opened no devices list ($theme)"
  has_key devices-list-title || fail "the devices list has no title"
  wait_until 50 has_key add-device-row || fail "the devices list shows no Add a device row"
  # Nothing is ticked: the list offers no start.
  has_key start-showing && fail "the list offers a start with nothing ticked"
  xdotool mousemove 5 500
  sleep 0.6
  shot "devices-list-$theme"
  # The help beside "Who listens" opens the voice-source help card over the list.
  # The glyph stands at the header's start, inside the groups' insets.
  click_key_until voice-source-header help-card 40 || fail "the voice-source help opened no help card ($theme)"
  xdotool mousemove 5 500
  sleep 0.6
  shot "voice-source-help-$theme"
  click_key help-card-done
  wait_until 50 bash -c "python3 -c 'import json,sys; sys.exit(\"help-card\" in json.load(open(sys.argv[1])))' '$keys'" \
    || fail "the help card did not close by its Done button"
  has_key devices-list || fail "closing the help card closed the devices list too"
  click_key add-device-row
  wait_until 100 has_key add-device-entry || fail "the list's add row opened no add-device sheet ($theme)"
  wait_until 100 has_key add-device-own-pin || fail "the sheet shows no PIN of this computer"
  xdotool mousemove 5 500
  sleep 0.8
  shot "add-device-$theme"
  click_key add-device-close
  wait_until 50 bash -c "python3 -c 'import json,sys; sys.exit(\"add-device-entry\" in json.load(open(sys.argv[1])))' '$keys'" \
    || fail "the add-device sheet did not close"
  sleep 0.5
  has_key devices-list || fail "closing the sheet closed the devices list too"
  click_key devices-list-close
  wait_until 50 bash -c "python3 -c 'import json,sys; sys.exit(\"devices-list\" in json.load(open(sys.argv[1])))' '$keys'" \
    || fail "the devices list did not close by its close button"
  sleep 0.5
}

# The theme the window shows, by the title bar's ground.
theme_now() {
  local light x y w h
  read -r x y w h < <(key_rect shell-titlebar) || fail "no title bar"
  light=$(import -window root -crop "1x1+$((x + w / 2))+$((y + 4))" +repage -format '%[fx:intensity>0.5]' info:)
  [[ $light == 1 ]] && echo light || echo dark
}

first=$(theme_now)
walk "$first"
click_key titlebar-theme
sleep 1.2
second=$(theme_now)
[[ $second != "$first" ]] || fail "the theme button did not change the theme"
walk "$second"

quit_program "$window"
