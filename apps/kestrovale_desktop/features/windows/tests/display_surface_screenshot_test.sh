#!/usr/bin/env bash
# The display surface and the cast screen on a real X server: Xvfb on a free
# display with openbox as the window manager.
# Usage: display_surface_screenshot_test.sh <display_surface_shot> <output folder>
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

start_x11_session "$work" 1400x900

rm -f "$out"/display_*.png "$out"/cast_screen.png
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS="$x11_asan_options" \
  timeout 90 "$program" -platform xcb "$out"
for shot in display_waiting display_running display_mirrored cast_screen; do
  [[ -s "$out/$shot.png" ]] || { echo "no screenshot $shot"; exit 1; }
  echo "screenshot: $out/$shot.png"
done
