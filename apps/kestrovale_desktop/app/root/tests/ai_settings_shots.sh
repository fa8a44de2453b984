#!/usr/bin/env bash
# The AI section of the settings window in the running program, reached as
# a user does (the title bar's gear, then "AI"), for each state of the
# on-device model that a file on disk or a press can give: nothing
# downloaded, installed (a sparse file of the listed size placed where the
# store keeps it), a failed download (the placeholder release fails before
# any transfer), and with AI switched off; in the dark and the light theme.
# Usage: ai_settings_shots.sh <kestrovale_desktop> <output folder>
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
shot() { xdotool mousemove 5 5; sleep 0.6; import -window root "$out/$1.png"; }
model_bytes=2489894016

# prepare <home> <state> <dark>: the preferences and the model's folder.
prepare() {
  local home=$1 state=$2 dark=$3 off=false
  [[ $state == off ]] && off=true
  mkdir -p "$home/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.theme.dark": %s, "desk.ai.off": %s}}\n' "$dark" "$off" \
    >"$home/config/Kestrovale/preferences.json"
  local pack="$home/data/Kestrovale/SpeechModels/gemma-3-4b-it"
  case $state in
    installed)
      mkdir -p "$pack/2026-11-13"
      truncate -s "$model_bytes" "$pack/2026-11-13/gemma-3-4b-it-Q4_K_M.gguf" ;;
  esac
}

open_ai_settings() {
  wait_until 100 has_key titlebar-settings || fail "no settings gear in the title bar"
  click_key titlebar-settings
  wait_until 50 has_key settings-section-aiKeys || fail "the gear opened no settings window"
  click_key settings-section-aiKeys
  wait_until 50 has_key desk-ai-off || fail "the AI section shows no AI settings"
}

shoot_state() {
  local state=$1 theme=$2 dark=$3 home="$work/home-$1-$2"
  prepare "$home" "$state" "$dark"
  rm -f "$keys"
  start_program "run-$state-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window) || fail "no window titled Kestrovale within 10 s"
  xdotool windowsize "$window" 1600 1000
  open_ai_settings
  case $state in
    failed)
      wait_until 50 has_key desk-ai-model-action || fail "no Prepare button"
      click_key desk-ai-model-action
      sleep 1.5 ;;
    off) ;;
    *) wait_until 50 has_key desk-ai-model-row || fail "no model row for $state" ;;
  esac
  sleep 1
  shot "ai_settings_${state}_$theme"
  running || fail "the program ended"
  close_program "$window" || fail "the program ended with $?"
}

for theme in dark light; do
  dark=false
  [[ $theme == dark ]] && dark=true
  for state in not_installed installed failed off; do
    shoot_state "$state" "$theme" "$dark"
  done
done
echo "the AI settings were shot in every state in both themes"
