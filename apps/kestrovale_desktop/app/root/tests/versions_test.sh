#!/usr/bin/env bash
# The versions editor in the real program on a real X server (Xvfb with
# openbox, 1920x1080, fresh XDG folders), reached as a user does: the demo
# text opens in the editor, its versions chip opens the language picker
# (the text has no version yet), Afrikaans is picked (one of the first
# rows), a translation of two paragraphs is pasted, which does not line up
# with the text's blocks, and the alignment is ended with "Done". The
# pasted text is then in the stored file. Screenshots of the editor, the paste card and the alignment
# go to the output folder, dark and light.
# Usage: versions_test.sh <kestrovale_desktop> <output folder>
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_app.sh"
keys="$work/keys.json"
trap finish_x11_app EXIT

start_x11_session "$work" 1920x1080
shot() { xdotool mousemove 5 5; sleep 0.6; import -window root "$out/$1.png"; }

# The first text card of the grid, opened in the editor.
open_first_text() {
  local scripts=$1
  wait_until 300 bash -c "ls -A '$scripts' 2>/dev/null | grep -q ." || fail "no demo text in the library within 30 s"
  wait_until 50 test -s "$keys" || fail "no key geometry written"
  sleep 1
  open_card_in_editor
  sleep 0.5
}

run_theme() {
  local theme=$1 dark=$2 home="$work/home-$1"
  local scripts="$home/data/Kestrovale/scripts"
  mkdir -p "$home/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.theme.dark": %s}}\n' "$dark" \
    >"$home/config/Kestrovale/preferences.json"
  rm -f "$keys"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
  xdotool windowsize "$window" 1600 1000
  open_first_text "$scripts"

  wait_until 50 has_key editor-versions || fail "the editor's header shows no versions chip"
  click_key editor-versions
  wait_until 50 has_key versions-language-af || fail "the chip opened no language picker for a text without versions (Afrikaans is among its first rows)"
  click_key versions-language-af
  wait_until 50 has_key versions-tab-af || fail "picking Afrikaans added no Afrikaans version"
  sleep 0.5
  shot "versions_${theme}"

  click_key versions-paste
  wait_until 50 has_key versions-paste-field || fail "the paste button opened no paste card"
  sleep 0.3
  xdotool type --delay 15 "Goeienaand en welkom."
  xdotool key Return Return
  xdotool type --delay 15 "Vanaand lees ons saam."
  sleep 0.5
  shot "versions_paste_${theme}"
  click_key versions-paste-go
  wait_until 50 has_key versions-align || fail "a paste of two paragraphs lined up with the demo's blocks"
  sleep 0.5
  shot "versions_aligning_${theme}"
  click_key versions-done
  wait_until 50 bash -c "! python3 -c 'import json,sys; sys.exit(0 if \"versions-align\" in json.load(open(sys.argv[1])) else 1)' '$keys'" \
    || fail "Done left the alignment open"
  click_key versions-close
  wait_until 50 bash -c "! python3 -c 'import json,sys; sys.exit(0 if \"versions-editor\" in json.load(open(sys.argv[1])) else 1)' '$keys'" \
    || fail "the close button left the versions editor open"
  wait_until 50 bash -c "grep -l 'Vanaand lees ons saam' '$scripts'/*.json >/dev/null 2>&1" \
    || fail "the pasted Afrikaans is not in the stored text"
  echo "the pasted Afrikaans version was stored ($theme)"
  quit_program "$window"
}

run_theme dark true
run_theme light false
echo "the versions editor opened from the editor, pasted and aligned, in both themes"
