#!/usr/bin/env bash
# The screens of the running program in one language, light and dark, for
# looking at by eye: on a real X server (Xvfb with openbox, 1600x1000, fresh
# XDG folders), with the preference file seeded with the language
# ("desk.locale") and the theme ("desk.theme.dark" false with the "paper"
# reading theme, then true with "classic"). Shots of the first screen, a
# text opened in the prompter with its controls bar, each section of the
# settings window and the sheets its sections open (a shortcut's capture,
# making this a new device, the licences), the message of a start that
# failed (its data folder a file); then, from the tools beside the program,
# the update wall (kestrovale_update_wall_shot), and the reading options
# sheet and a voice notice (kestrovale_surface_preview). Everything goes to
# the output folder, with <code>.png, a contact sheet of them all.
# Usage: locale_screens.sh <kestrovale_desktop> <language code> <output folder>
# The tools are found in the build tree beside the program, or named by
# KESTROVALE_UPDATE_WALL_SHOT and KESTROVALE_SURFACE_PREVIEW.
set -euo pipefail
program=$1
code=$2
out=$3
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../../../testing/x11_app.sh"
build="$(cd "$(dirname "$program")/.." && pwd)"
wall_shot=${KESTROVALE_UPDATE_WALL_SHOT:-$build/apps/kestrovale_desktop/features/update/kestrovale_update_wall_shot}
surface_preview=${KESTROVALE_SURFACE_PREVIEW:-$build/apps/kestrovale_desktop/features/prompter_screen/kestrovale_surface_preview}
keys="$work/keys.json"
sections=(general aiKeys voice devices shortcuts sharing usageData labs about)
finish() {
  mkdir -p "$out/logs"
  cp "$work"/*.log "$out/logs/" 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

start_x11_session "$work" 1600x1000
taken=() # the shots in the order they were taken, for the contact sheet
shot() {
  import -window root "$out/$1.png"
  taken+=("$out/$1.png")
}

# seed_preferences <home> <dark: true|false> <reading theme>
seed_preferences() {
  mkdir -p "$1/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.locale": "%s", "desk.theme.dark": %s, "prompter.display.themeId": "%s"}}\n' \
    "$code" "$2" "$3" >"$1/config/Kestrovale/preferences.json"
}

# first_key <prefix>: the topmost shown key that starts with <prefix> (one
# below the fold of a scrolled list is shown too, but not on the screen).
first_key() {
  python3 -c '
import json, sys
keys = json.load(open(sys.argv[1]))
print(min((k for k in keys if k.startswith(sys.argv[2])), key=lambda k: (keys[k][1], keys[k][0])))' "$keys" "$1" 2>/dev/null
}
lacks_key() { ! has_key "$1"; }

# sheet_shot <section> <opener> <sheet> <name>: a sheet that a settings
# section opens from the keyed widget (or the first whose key starts with
# an opener ending in "-"), shot, then closed with Escape; the window is
# opened again should the Escape have closed it too. A section without the
# opener (a feature this build leaves out) shoots nothing.
sheet_shot() {
  if lacks_key settings-section-general; then
    click_key titlebar-settings
    wait_until 50 has_key settings-section-general || fail "the gear opened no settings window"
  fi
  has_key "settings-section-$1" || return 0
  click_key "settings-section-$1"
  sleep 0.6
  local opener=$2
  [[ $opener == *- ]] && opener=$(first_key "$opener")
  has_key "$opener" || { echo "no $2 in the $1 section: no $4"; return 0; }
  click_key_until "$opener" "$3" || fail "a click on $opener opened no $3"
  xdotool mousemove 5 5
  sleep 0.6
  shot "$4"
  xdotool key --clearmodifiers Escape
  wait_until 50 lacks_key "$3" || fail "Escape left $3 open"
  sleep 0.3
}

# The program's own screens in one theme.
program_screens() {
  local theme=$1 dark=$2 reading=$3 home="$work/home-$1"
  seed_preferences "$home" "$dark" "$reading"
  rm -f "$keys"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
  wait_until 300 bash -c "ls -A '$home/data/Kestrovale/scripts' 2>/dev/null | grep -q ." \
    || fail "no demo text in the library within 30 s"
  sleep 1
  xdotool mousemove 5 5
  sleep 0.3
  shot "first_screen_$theme"

  # Its prompter button sits at the first card's lower right.
  local cx cy cw ch
  wait_until 100 card_rect >/dev/null || fail "no text card on the screen"
  read -r cx cy cw ch < <(card_rect) || fail "no text card on the screen"
  xdotool mousemove $((cx + cw - 31)) $((cy + ch - 28)) click 1
  sleep 1.5
  running || fail "the program ended when a text was opened"
  # A move over the text brings the controls bar up.
  xdotool mousemove --window "$window" 640 300
  sleep 0.2
  xdotool mousemove --window "$window" 660 320
  sleep 0.6
  shot "prompter_$theme"
  xdotool key --clearmodifiers Escape
  sleep 0.8

  click_key titlebar-settings
  wait_until 50 has_key settings-section-general || fail "the gear opened no settings window"
  local section
  for section in "${sections[@]}"; do
    has_key "settings-section-$section" || continue
    click_key "settings-section-$section"
    xdotool mousemove 5 5
    sleep 0.6
    shot "settings_${section}_$theme"
  done
  sheet_shot shortcuts shortcut-row- shortcut-capture "sheet_shortcut_$theme"
  sheet_shot devices make-new-device make-new-device-card "sheet_make_new_device_$theme"
  sheet_shot about about.licenses settings-licenses "sheet_licenses_$theme"
  has_key settings-section-general && xdotool key --clearmodifiers Escape
  sleep 0.5
  running || fail "the program ended in the settings window"
  close_program "$window" || fail "the program ended with $?"

  # A start that fails: its data folder is a file. Its message is titled in
  # the language, so any window of the program will do.
  touch "$work/not-a-folder"
  start_program "failed-$theme" "$home" XDG_DATA_HOME="$work/not-a-folder"
  wait_for_window '.+' 100 >/dev/null || fail "no message for a start that failed"
  sleep 0.8
  shot "startup_failed_$theme"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# preview_shot <name> <tool arguments...>: the surface preview's window, shot
# once drawn, then ended.
preview_shot() {
  local name=$1
  shift
  ASAN_OPTIONS="$x11_asan_options" "$surface_preview" "$@" >"$work/run-$name.log" 2>&1 &
  program_pid=$!
  # Up to 30 s: the sanitized preview starts while the other screen tests
  # run, and a loaded machine draws its first window well after 10 s.
  wait_for_window 'Kestrovale prompter surface.*' 300 >/dev/null || fail "the surface preview showed no window"
  sleep 1.5
  xdotool mousemove 5 5
  shot "$name"
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

for theme in light dark; do
  if [[ $theme == dark ]]; then dark=true reading=classic; else dark=false reading=paper; fi
  program_screens "$theme" "$dark" "$reading"
  if [[ -x "$wall_shot" ]]; then
    ASAN_OPTIONS="$x11_asan_options" "$wall_shot" "$work" "$code" "$theme" >"$work/run-wall-$theme.log" 2>&1 \
      || fail "the update wall was not drawn"
    mv "$work/update_wall.png" "$out/update_wall_$theme.png"
    taken+=("$out/update_wall_$theme.png")
  else
    echo "no $wall_shot: no update wall"
  fi
  if [[ -x "$surface_preview" ]]; then
    preview_shot "reading_options_$theme" --state options --locale "$code" --theme "$theme" --size 1280x820
    preview_shot "voice_notice_$theme" --state notice --locale "$code" --theme "$theme" --size 1280x820
  else
    echo "no $surface_preview: no reading options or voice notice"
  fi
done

# Small enough to keep beside the documents: the full shots hold the detail.
montage -label '%t' -font DejaVu-Sans -pointsize 13 -geometry 400x250+5+5 -tile 5x -background '#d8d8d8' \
  "${taken[@]}" -colors 256 "PNG8:$out/$code.png"
echo "${#taken[@]} screens of \"$code\" in $out; contact sheet $out/$code.png"
