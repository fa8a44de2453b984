#!/usr/bin/env bash
# The prompter controls on every reading theme and the open reading options
# sheet, on a real X server: Xvfb on a free display with openbox as the window
# manager. Usage: reading_controls_screenshot_test.sh <reading_controls_shot> <output folder>
set -euo pipefail
program=$1
out=$2

mkdir -p "$out"
work=$(mktemp -d)
source "$(dirname "$0")/../../../../../testing/x11_session.sh"
finish() {
  stop_x11_session
  rm -rf "$work"
}
trap finish EXIT

start_x11_session "$work" 1400x1000

rm -f "$out"/*.png
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS="$x11_asan_options" \
  timeout 60 "$program" -platform xcb "$out"
for shot in prompter-controls-themes reading-options-classic reading-options-paper reading-options-large-text; do
  [[ -s "$out/$shot.png" ]] || { echo "no screenshot $shot.png"; exit 1; }
  echo "screenshot: $out/$shot.png"
done
