#!/usr/bin/env bash
# The studio's frame in the real program on a real X server (Xvfb with
# openbox, fresh XDG folders, the montage lab switched on in the preference
# file): the rail leads to the projects, whose empty state makes a project
# that opens under its breadcrumb; back on the projects a second one is made
# from the new-project card; a card's menu asks before its project is
# deleted, and a cancelled question keeps the file; the title bar's theme
# toggle and its gear, which opens the settings at General. Screenshots of
# each step, in the dark and the light theme, go to the output folder.
# Usage: studio_frame_test.sh <kestrovale_desktop> <output folder>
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

start_x11_session "$work" 1920x1080
keys="$work/keys.json"
shot() { xdotool mousemove 5 5; sleep 0.4; import -window root "$out/$1.png"; }
projects_in() { ls -A "$1/data/Kestrovale/projects" 2>/dev/null | grep -c '\.json$' || true; }

run_in_theme() {
  local theme=$1 dark=$2 home="$work/home-$1"
  mkdir -p "$home/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.labs.montage.v1": true, "desk.theme.dark": %s}}\n' "$dark" \
    >"$home/config/Kestrovale/preferences.json"
  rm -f "$keys"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
  xdotool windowsize "$window" 1600 1000
  wait_until 100 has_key rail-montage || fail "no rail with the montage lab on"
  sleep 1
  shot "library_$theme"

  click_key rail-montage
  wait_until 100 has_key projects-empty || fail "the first listing of no project showed no empty state"
  shot "projects_empty_$theme"
  click_key projects-empty-new
  wait_until 50 bash -c "[[ \$(ls -A '$home/data/Kestrovale/projects' 2>/dev/null | grep -c json) -ge 1 ]]" \
    || fail "the empty state's button made no project file"
  wait_until 50 has_key breadcrumb-back || fail "the new project did not open"
  sleep 0.5
  shot "project_opened_$theme"
  click_key breadcrumb-back
  wait_until 50 has_key projects-new || fail "the breadcrumb did not lead back to the projects"
  click_key projects-new
  wait_until 50 bash -c "[[ \$(ls -A '$home/data/Kestrovale/projects' | grep -c json) -ge 2 ]]" \
    || fail "the new-project card made no project"
  # The file is written before the opened project's breadcrumb is shown.
  wait_until 50 has_key breadcrumb-back || fail "the second new project did not open"
  click_key breadcrumb-back
  wait_until 50 has_key project-card || fail "no project card"
  # The window is at least 960 wide: its narrowest, a middle and the widest page.
  for width in 960 1280 1920; do
    xdotool windowsize "$window" "$width" 900
    sleep 1.2
    shot "projects_${width}_$theme"
  done
  xdotool windowsize "$window" 1600 1000
  sleep 1

  # A card's menu, and the question before the delete: cancelled, then answered.
  local x y w h mx my mw mh
  read -r x y w h < <(key_rect project-card) || fail "no project card"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  wait_until 30 has_key project-card-menu || fail "a hovered card shows no menu button"
  read -r mx my mw mh < <(key_rect project-card-menu)
  click_key project-card-menu
  sleep 0.6
  import -window root "$out/card_menu_$theme.png"
  xdotool mousemove $((mx + 10)) $((my + mh + 28)) click 1
  wait_until 30 has_key project-delete || fail "the menu's Delete asked nothing"
  shot "delete_question_$theme"
  xdotool key --clearmodifiers Escape
  sleep 0.6
  [[ $(projects_in "$home") -eq 2 ]] || fail "a dismissed question deleted a project"
  read -r x y w h < <(key_rect project-card)
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  wait_until 30 has_key project-card-menu || fail "no menu button the second time"
  read -r mx my mw mh < <(key_rect project-card-menu)
  click_key project-card-menu
  sleep 0.6
  xdotool mousemove $((mx + 10)) $((my + mh + 28)) click 1
  wait_until 30 has_key project-delete-yes || fail "no Delete in the question"
  click_key project-delete-yes
  wait_until 50 bash -c "[[ \$(ls -A '$home/data/Kestrovale/projects' | grep -c json) -eq 1 ]]" \
    || fail "the answered question deleted no project"

  # The title bar: back to the library, the gear opens the settings at General.
  click_key rail-library
  wait_until 30 has_key titlebar-sidebar || fail "the library's title bar has no sidebar toggle"
  click_key titlebar-settings
  wait_until 50 has_key settings-section-general || fail "the gear opened no settings window"
  shot "settings_from_gear_$theme"
  xdotool key --clearmodifiers Escape
  sleep 0.5
  running || fail "the program ended"
  close_program "$window" || fail "the program ended with $?"
}

run_in_theme dark true
run_in_theme light false
echo "the rail, the projects, the delete question and the gear behaved in both themes"
