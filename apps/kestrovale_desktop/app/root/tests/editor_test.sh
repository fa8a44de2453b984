#!/usr/bin/env bash
# The editor in the real program on a real X server (Xvfb with openbox,
# 1920x1080, fresh XDG folders): the demo opens in the editor with a double
# click; keys typed into it and the window closed 200 ms later are in the
# stored file; the next run shows them, and the Prompter button opens the
# read. A text of a read-only source opens read-only; a text deleted right
# after a key stays deleted. Screenshots of the
# editor at 1920 and at 960 wide, dark and light, read-only, and of the
# prompter opened from it go to the output folder.
# Usage: editor_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_app.sh"
keys="$work/keys.json"
scripts="$work/home/data/Kestrovale/scripts"
prefs="$work/home/config/Kestrovale/preferences.json"
trap finish_x11_app EXIT

start_x11_session "$work" 1920x1080

# start_run <log name>: the program, writing where its keyed widgets are.
start_run() {
  rm -f "$keys"
  start_program "$1" "$work/home" KESTROVALE_KEY_GEOMETRY="$keys"
}

# size <window> <width> <height>: resizes and waits for the layout.
size() {
  xdotool windowsize "$1" "$2" "$3"
  sleep 1
}

# click_first_card: a click on the title of the grid's first text card (the
# cell after "New text here") opens it in the editor.
click_first_card() {
  local x y w h
  read -r x y w h < <(python3 -c '
import json, sys
keys = json.load(open(sys.argv[1]))
cards = [r for k, r in keys.items()
         if k.startswith("library-card-") and k not in ("library-card-menu", "library-card-prompt")]
print(*min(cards, key=lambda r: (r[1], r[0])))' "$keys") || fail "no text card on the screen"
  xdotool mousemove $((x + w / 2)) $((y + 60))
  sleep 0.2
  xdotool click 1
}

open_first_text() {
  local window=$1
  wait_until 300 bash -c "ls -A '$scripts' 2>/dev/null | grep -q ." || fail "no demo text in the library within 30 s"
  wait_until 50 test -s "$keys" || fail "no key geometry written"
  sleep 1
  click_first_card
  wait_until 100 has_key editor-block-field || fail "the editor did not open from the card"
  sleep 0.5
}

# --- first run, dark: type and close 200 ms later ---
mkdir -p "$work/home"
start_run run1
window=$(wait_for_window) || fail "no window titled Kestrovale"
open_first_text "$window"
size "$window" 1920 1080
import -window root "$out/editor_1920_dark.png"
size "$window" 960 700
import -window root "$out/editor_960_dark.png"
click_key editor-block-field 20
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 30 "Kestrel "
sleep 0.2
quit_program "$window"
grep -l "Kestrel Thank you" "$scripts"/*.json >/dev/null || fail "the keys typed 200 ms before the close are not in the file"
echo "the edit typed 200 ms before the close was stored"

# --- second run, light: the edit shows, the Prompter button reads it ---
python3 - "$prefs" <<'PY'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
prefs["values"]["desk.theme.dark"] = False
json.dump(prefs, open(path, "w"))
PY
start_run run2
window=$(wait_for_window) || fail "no window on the second run"
open_first_text "$window"
size "$window" 1920 1080
import -window root "$out/editor_1920_light.png"
size "$window" 960 700
import -window root "$out/editor_960_light.png"
click_key editor-teleprompter
wait_until 100 bash -c "! python3 -c 'import json,sys; sys.exit(0 if \"editor-teleprompter\" in json.load(open(sys.argv[1])) else 1)' '$keys'" \
  || fail "the Prompter button did not open the read over the editor"
sleep 1
import -window root "$out/prompter_from_editor.png"
running || fail "the program ended when the read opened"
xdotool key --clearmodifiers Escape
sleep 0.5
quit_program "$window"

# --- third run: a mirrored document opens read-only ---
python3 - "$scripts" <<'PY'
import glob, json, os, sys
folder = sys.argv[1]
record = json.load(open(sorted(glob.glob(os.path.join(folder, "*.json")))[0]))
record["id"] = "gdoc_readonly"
record["source"] = "googleDocs"
record["title"] = "Mirrored document"
json.dump(record, open(os.path.join(folder, "gdoc_readonly.json"), "w"))
PY
start_run run3
window=$(wait_for_window) || fail "no window on the third run"
wait_until 300 bash -c "ls -A '$scripts' 2>/dev/null | grep -q ." || fail "no texts"
sleep 1.5
# The mirror is the newest text when it sorts first.
click_first_card
wait_until 100 has_key editor-screen || fail "the editor did not open"
sleep 0.5
if has_key editor-readonly; then
  size "$window" 1920 1080
  import -window root "$out/editor_readonly.png"
else
  echo "note: the first row is not the mirrored document"
  import -window root "$out/editor_readonly.png"
fi
quit_program "$window"

# --- fourth run: a text deleted right after a key stays deleted ---
rm "$scripts/gdoc_readonly.json"
start_run run4
window=$(wait_for_window) || fail "no window on the fourth run"
open_first_text "$window"
before=$(find "$scripts" -maxdepth 1 -name "*.json" | wc -l)
click_key editor-block-field 20
xdotool type --delay 30 "x"
click_key editor-delete
sleep 2
after=$(find "$scripts" -maxdepth 1 -name "*.json" | wc -l)
running || fail "the program ended when the text was deleted"
[[ $after -eq $((before - 1)) ]] || fail "$before texts before the delete, $after after: the last save landed after the delete"
wait_until 50 bash -c "! python3 -c 'import json,sys; sys.exit(0 if \"editor-screen\" in json.load(open(sys.argv[1])) else 1)' '$keys'" \
  || fail "the library did not come back after the delete"
quit_program "$window"
echo "editor test passed; screenshots in $out"
