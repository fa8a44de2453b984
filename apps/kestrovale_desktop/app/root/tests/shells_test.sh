#!/usr/bin/env bash
# The shells of the real program on a real X server (Xvfb with openbox,
# 1600x1000, fresh XDG folders): a start in reading mode shows its home; its
# "Studio" button brings the library; Ctrl+N typed there makes a text and
# opens it in the editor; F1 changes nothing on the screen. Screenshots of
# each step go to the output folder.
# Usage: shells_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../../../testing/x11_app.sh"
finish() {
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

start_x11_session "$work" 1600x1000

texts_in() { ls -A "$1/data/Kestrovale/scripts" 2>/dev/null | grep -c '\.json$' || true; }
shot() { import -window root "$out/$1.png"; }

home="$work/home"
mkdir -p "$home/config/Kestrovale"
echo '{"schemaVersion": 1, "values": {"desk.shell.mode": "reading"}}' >"$home/config/Kestrovale/preferences.json"
keys="$work/keys.json"
start_program run1 "$home" KESTROVALE_KEY_GEOMETRY="$keys"
window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
wait_until 300 bash -c "[[ \$(ls -A '$home/data/Kestrovale/scripts' 2>/dev/null | grep -c json) -ge 1 ]]" \
  || fail "no demo text within 30 s"
sleep 1
shot reading_home

# The key geometry is written by the studio's surface only: the home's
# "Studio" button is found by its place, 233 px from the right, 32 down.
read -r wx wy ww wh < <(geometry "$window")
xdotool mousemove $((wx + ww - 233)) $((wy + 32))
sleep 0.2
xdotool click 1
wait_until 300 has_key library-card-prompt || fail "the home's Studio button brought no library"
grep -q '"desk.shell.mode": "studio"' "$home/config/Kestrovale/preferences.json" \
  || wait_until 50 grep -q '"desk.shell.mode": "studio"' "$home/config/Kestrovale/preferences.json" \
  || fail "the studio was not stored"
shot studio_library

before=$(texts_in "$home")
xdotool key --window "$window" F1
sleep 0.5
has_key editor-block-field && fail "F1 opened the editor"
xdotool mousemove 800 600
xdotool key --window "$window" ctrl+n
wait_until 100 has_key editor-block-field || fail "Ctrl+N opened no editor"
wait_until 50 bash -c "[[ \$(ls -A '$home/data/Kestrovale/scripts' | grep -c json) -eq $((before + 1)) ]]" \
  || fail "Ctrl+N made no one new text ($(texts_in "$home") after $before)"
sleep 0.5
shot new_text_editor

quit_program "$window"
echo "shells test passed; screenshots in $out"
