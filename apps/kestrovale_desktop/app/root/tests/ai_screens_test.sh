#!/usr/bin/env bash
# The AI of the library and the editor in the real program on a real X
# server (Xvfb with openbox, 1920x1080, fresh XDG folders), reached as a
# user does. No model is installed and no assist service is set, so the
# cloud refuses every request before anything is sent: the new-text
# chooser's "Write with AI" opens the write dialog, whose first request in
# the cloud (after the consent is given) ends with its failure line and the
# offer of this computer; the demo text opens in the editor, the assistant's rail opens the
# panel beside the editor and the AI button its menu; the versions
# editor's translate row, sent to the cloud, ends with the failure banner
# and the offer of this computer. Screenshots go to the output folder,
# dark and light.
# Usage: ai_screens_test.sh <kestrovale_desktop> <output folder>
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
gone() { ! has_key "$1"; }

# The way question and the cloud consent, answered for the cloud when they
# show; either may not, once a choice is kept.
send_to_the_cloud() {
  local _
  for _ in $(seq 1 30); do
    if has_key desk-ai-where-option-cloud; then
      click_key desk-ai-where-option-cloud
      click_key desk-ai-where-go
      wait_until 30 gone desk-ai-where-go || fail "the way question stayed open"
    fi
    if has_key desk-ai-consent-allow; then
      click_key desk-ai-consent-allow
      return 0
    fi
    sleep 0.1
  done
  fail "no consent to the cloud was asked"
}

write_dialog() {
  local theme=$1
  wait_until 300 has_key library-new-card || fail "the library shows no new card within 30 s"
  click_key library-new-card
  wait_until 50 has_key new-text-write || fail "the chooser has no Write with AI row while the cloud offers text tools"
  click_key new-text-write
  wait_until 50 has_key desk-write || fail "Write with AI opened no write dialog"
  sleep 0.5
  shot "write_dialog_${theme}"
  xdotool type --delay 15 "A short welcome for the harbour evening"
  xdotool key Return
  send_to_the_cloud
  wait_until 100 has_key desk-write-failure || fail "a cloud request without an assist service showed no failure"
  # The failure in the cloud offers this computer over the dialog.
  wait_until 50 has_key desk-ai-where-cancel || fail "the cloud's failure offered no run on this computer"
  sleep 0.3
  shot "write_dialog_failure_${theme}"
  click_key desk-ai-where-cancel
  wait_until 30 gone desk-ai-where-cancel || fail "Cancel left the offer of this computer open"
  has_key desk-write-failure || fail "the failure line went with the offer"
  click_key desk-write-close
  wait_until 50 gone desk-write || fail "the close button left the write dialog open"
}

editor_ai() {
  local theme=$1 scripts=$2
  wait_until 300 bash -c "ls -A '$scripts' 2>/dev/null | grep -q ." || fail "no demo text in the library within 30 s"
  sleep 1
  open_card_in_editor
  wait_until 50 has_key ai-rail || fail "the editor shows no assistant beside it"
  click_key ai-rail
  wait_until 50 has_key ai-collapse || fail "the rail did not open the assistant"
  sleep 0.5
  shot "ai_panel_beside_the_editor_${theme}"

  click_key editor-ai
  wait_until 50 has_key desk-menu-row-pen || fail "the AI button opened no menu with Rewrite"
  has_key desk-menu-row-check || fail "the AI menu has no Fix mistakes"
  has_key desk-menu-row-translate || fail "the AI menu has no Translate"
  sleep 0.3
  shot "ai_menu_${theme}"
  xdotool key Escape
  wait_until 30 gone desk-menu-row-pen || fail "Escape left the AI menu open"

  click_key editor-versions
  wait_until 50 has_key versions-language-af || fail "the chip opened no language picker"
  click_key versions-language-af
  wait_until 50 has_key versions-translate || fail "a version with no block translated shows no translate row"
  sleep 0.5
  shot "translate_row_${theme}"
  click_key versions-translate
  send_to_the_cloud
  wait_until 100 has_key versions-translate-note || fail "a cloud translation without an assist service showed no failure banner"
  wait_until 50 has_key desk-ai-where-cancel || fail "the cloud's failure offered no rerun on this computer"
  sleep 0.3
  shot "translate_failure_offer_${theme}"
  click_key desk-ai-where-cancel
  wait_until 30 gone desk-ai-where-cancel || fail "Cancel left the offer of this computer open"
  sleep 0.3
  shot "translate_failure_${theme}"
  has_key versions-translate-note || fail "the failure banner went with the offer"
}

run_theme() {
  local theme=$1 dark=$2 home="$work/home-$1"
  mkdir -p "$home/config/Kestrovale"
  printf '{"schemaVersion": 1, "values": {"desk.theme.dark": %s}}\n' "$dark" \
    >"$home/config/Kestrovale/preferences.json"
  rm -f "$keys"
  start_program "run-$theme" "$home" KESTROVALE_KEY_GEOMETRY="$keys"
  local window
  window=$(wait_for_window Kestrovale 600) || fail "no window titled Kestrovale within 60 s"
  xdotool windowsize "$window" 1600 1000
  write_dialog "$theme"
  editor_ai "$theme" "$home/data/Kestrovale/scripts"
  quit_program "$window"
}

run_theme dark true
run_theme light false
echo "the write dialog, the assistant panel, the AI menu and the translate banners, in both themes"
