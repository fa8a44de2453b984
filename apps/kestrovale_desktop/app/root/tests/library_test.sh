#!/usr/bin/env bash
# The library screen of the real program on a real X server (Xvfb with
# openbox, 1600x1000, fresh XDG folders): the library is the first screen;
# "New text here" opens the chooser and its blank row makes a new text; a
# DOCX chosen in the file dialog becomes a text, an empty file gives the
# error notice; a card dropped onto another groups the two in a collection
# with its notice, the collection shows in the sources rail and its row
# shows its cards; the rail's "Add a device" opens the add-device sheet.
# Screenshots of each step, and of the library at three
# widths in the light and the dark theme, go to the output folder.
# Usage: library_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
here="$(cd "$(dirname "$0")" && pwd)"
fixtures="$here/../../../../../packages/kestrovale_files/tests/fixtures/real"
source "$here/../../../../../testing/x11_app.sh"
# The runs' output stays beside the screenshots.
finish() {
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

start_x11_session "$work" 1600x1000

texts_in() { ls -A "$1/data/Kestrovale/scripts" 2>/dev/null | grep -c '\.json$' || true; }
shot() { import -window root "$out/$1.png"; }

home="$work/home"
mkdir -p "$home"
keys="$work/keys.json"
start_program run1 "$home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
wait_until 300 bash -c "[[ \$(ls -A '$home/data/Kestrovale/scripts' 2>/dev/null | grep -c json) -ge 1 ]]" \
  || fail "no demo text within 30 s"
sleep 1
xdotool mousemove 5 5
sleep 0.3
shot library

# The chooser, and a blank text from it.
click_key library-new-card
wait_until 50 has_key new-text-blank || fail "the new card opened no chooser"
sleep 0.6
shot chooser
click_key new-text-blank
wait_until 50 bash -c "[[ \$(ls -A '$home/data/Kestrovale/scripts' | grep -c json) -ge 2 ]]" \
  || fail "the blank row made no text"
# The blank text opens in the editor, where the words typed are stored.
sleep 1
wait_until 100 has_key editor-block-field || fail "the blank text did not open in the editor"
click_key editor-block-field 20
sleep 0.3
xdotool type --delay 30 "Written from the chooser"
wait_until 50 bash -c "grep -l 'Written from the chooser' '$home/data/Kestrovale/scripts/'*.json >/dev/null 2>&1" \
  || fail "the words typed into the blank text were not stored"
shot blank_text
click_key breadcrumb-back
sleep 0.6

# A DOCX through the file dialog: the path typed into its name field.
cp "$fixtures/libreoffice.docx" "$work/Quarterly review.docx"
click_key library-new-card
wait_until 50 has_key new-text-import || fail "the new card opened no chooser"
sleep 0.6
click_key new-text-import
dialog=""
for _ in $(seq 1 50); do
  dialog=$(xdotool search --onlyvisible --name 'Import from a file' 2>/dev/null | head -n1 || true)
  [[ -n "$dialog" ]] && break
  sleep 0.1
done
[[ -n "$dialog" ]] || fail "no file dialog"
sleep 0.5
xdotool type --delay 10 "$work/Quarterly review.docx"
xdotool key Return
wait_until 100 bash -c "grep -l 'Quarterly review' '$home/data/Kestrovale/scripts/'*.json >/dev/null 2>&1" \
  || fail "the DOCX made no text"
sleep 0.8
shot imported_docx
# The imported text opens in the editor too; the title bar leads back.
click_key breadcrumb-back
sleep 0.6

# An empty file: the error notice.
: >"$work/empty notes.txt"
click_key library-new-card
wait_until 50 has_key new-text-import || fail "the new card opened no chooser the second time"
sleep 0.6
click_key new-text-import
for _ in $(seq 1 50); do
  dialog=$(xdotool search --onlyvisible --name 'Import from a file' 2>/dev/null | head -n1 || true)
  [[ -n "$dialog" ]] && break
  sleep 0.1
done
[[ -n "$dialog" ]] || fail "no file dialog the second time"
sleep 0.5
xdotool type --delay 10 "$work/empty notes.txt"
xdotool key Return
sleep 1
shot import_error
count=$(texts_in "$home")
[[ "$count" == 3 ]] || fail "the empty file made a text ($count texts)"

# Two cards grouped by dropping the second onto the first.
wait_until 50 card_rect 2 >/dev/null || fail "fewer than two text cards"
read -r fx fy fw fh < <(card_rect 1)
read -r sx sy sw sh < <(card_rect 2)
from_x=$((sx + sw / 2)) from_y=$((sy + sh / 2)) to_x=$((fx + fw / 2)) to_y=$((fy + fh / 2))
xdotool mousemove "$from_x" "$from_y" mousedown 1
for step in $(seq 1 20); do
  xdotool mousemove $((from_x + (to_x - from_x) * step / 20)) $((from_y + (to_y - from_y) * step / 20))
  sleep 0.03
done
sleep 0.3
shot dragging
xdotool mouseup 1
prefs="$home/config/Kestrovale/preferences.json"
wait_until 50 grep -q 'collections.v1' "$prefs" || fail "no collection made by the drop: $(cat "$prefs")"
collection_key() {
  python3 -c 'import json,sys; print(next(k for k in json.load(open(sys.argv[1])) if k.startswith("rail-collection-")))' \
    "$keys" 2>/dev/null
}
wait_until 50 collection_key >/dev/null || fail "the new collection is not in the rail"
sleep 0.3
xdotool mousemove 5 5
sleep 0.3
shot grouped
# Its row in the rail shows its two cards.
click_key "$(collection_key)"
sleep 0.8
wait_until 50 card_rect 2 >/dev/null || fail "the collection's row shows no two cards"
! card_rect 3 >/dev/null || fail "the collection's page shows more than its two cards"
xdotool mousemove 5 5
sleep 0.5
shot collection
click_key rail-this-mac
sleep 0.5

# The rail's "Add a device" opens the add-device sheet, whose own code shows
# once this computer hosts; its close button ends it.
click_key rail-add-device
wait_until 100 has_key add-device-entry || fail "the rail's Add a device opened no sheet"
wait_until 100 has_key add-device-own-pin || fail "the sheet shows no PIN of this computer"
sleep 0.8
shot add_device
click_key add-device-close
sheet_gone() { ! has_key add-device-entry; }
wait_until 50 sheet_gone || fail "the sheet's close button left it open"
quit_program "$window"

# The library at three widths, light and dark.
for theme in light dark; do
  themed="$work/$theme"
  mkdir -p "$themed/config/Kestrovale"
  dark=false
  [[ $theme == dark ]] && dark=true
  printf '{"schemaVersion": 1, "values": {"desk.theme.dark": %s}}\n' "$dark" >"$themed/config/Kestrovale/preferences.json"
  start_program "run-$theme" "$themed"
  window=$(wait_for_window) || fail "no window in the $theme theme"
  wait_until 300 bash -c "ls -A '$themed/data/Kestrovale/scripts' 2>/dev/null | grep -q json" || fail "no demo text"
  for width in 960 1280 1560; do
    xdotool windowsize "$window" "$width" 820
    xdotool windowmove "$window" 10 40
    sleep 1
    xdotool mousemove 5 5
    sleep 0.3
    shot "library-$width-$theme"
  done
  quit_program "$window"
done
echo "library test passed; screenshots in $out"
