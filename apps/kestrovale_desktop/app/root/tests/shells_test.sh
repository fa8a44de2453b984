#!/usr/bin/env bash
# The shells of the real program on a real X server (Xvfb with openbox,
# 1600x1000, fresh XDG folders), in the light and the dark theme: a start in
# reading mode shows its home; its "Studio" button brings the library;
# Ctrl+N typed there makes a text and opens it in the editor; F1 changes
# nothing on the screen; a read that fills the screen hides the title bar and
# the rail; the settings' reading-mode switch takes the window back to reading
# mode. Screenshots of each step go to the output folder.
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

no_key() { ! has_key "$1"; }
# The prompter's top bar hides while the pointer rests: a move wakes it.
wake_prompter() {
  xdotool mousemove --window "$window" 700 400
  sleep 0.3
  xdotool mousemove --window "$window" 710 410
  sleep 0.3
}
texts_in() { ls -A "$1/data/Kestrovale/scripts" 2>/dev/null | grep -c '\.json$' || true; }
shot() { import -window root "$out/$1.png"; }

run_in_theme() {
  local theme=$1 dark=$2 home="$work/home-$1"
  mkdir -p "$home/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.shell.mode": "reading", "desk.theme.dark": %s}}\n' "$dark" \
    >"$home/config/Kestrovale/preferences.json"
  rm -f "$keys"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
  wait_until 300 bash -c "[[ \$(ls -A '$home/data/Kestrovale/scripts' 2>/dev/null | grep -c json) -ge 1 ]]" \
    || fail "no demo text within 30 s"
  sleep 1
  shot "reading_home_$theme"

  wait_until 100 has_key reading-mode-studio || fail "no Studio button on the reading home"
  click_key reading-mode-studio
  wait_until 300 has_key library-card-prompt || fail "the home's Studio button brought no library"
  grep -q '"desk.shell.mode": "studio"' "$home/config/Kestrovale/preferences.json" \
    || wait_until 50 grep -q '"desk.shell.mode": "studio"' "$home/config/Kestrovale/preferences.json" \
    || fail "the studio was not stored"
  shot "studio_library_$theme"

  # A read over the window that fills the screen leaves no room for the
  # title bar and the rail; the surface stays underneath.
  click_key library-card-prompt
  wait_until 200 has_key reading-close || fail "the card's play button opened no prompter"
  sleep 1
  wake_prompter
  wait_until 50 has_key reading-full-screen || fail "the prompter offers no full screen"
  click_key reading-full-screen
  wait_until 50 no_key titlebar-settings || fail "the title bar stayed over a read that fills the screen"
  no_key rail-library || fail "the rail stayed over a read that fills the screen"
  sleep 1
  shot "full_screen_read_$theme"
  wake_prompter
  click_key reading-full-screen
  wait_until 50 has_key titlebar-settings || fail "the title bar did not come back after full screen"
  wake_prompter
  click_key reading-close
  wait_until 100 has_key library-card-prompt || fail "closing the prompter did not bring back the library"

  local before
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
  shot "new_text_editor_$theme"

  # The settings' reading-mode switch takes the whole window to reading mode.
  click_key titlebar-settings
  wait_until 50 has_key settings-reading-mode || fail "the gear opened no settings with the reading-mode switch"
  shot "settings_general_$theme"
  click_key settings-reading-mode
  wait_until 100 has_key reading-mode-home || fail "the settings' switch brought no reading mode"
  has_key editor-block-field && fail "the studio's editor stayed on screen in reading mode"
  sleep 0.5
  shot "reading_from_settings_$theme"

  quit_program "$window"
}

keys="$work/keys.json"
run_in_theme light false
run_in_theme dark true
echo "shells test passed; screenshots in $out"
