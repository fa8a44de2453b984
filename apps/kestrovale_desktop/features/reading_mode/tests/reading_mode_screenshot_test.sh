#!/usr/bin/env bash
# The reading mode home on a real X server: Xvfb on a free display with openbox as
# the window manager. Usage: reading_mode_screenshot_test.sh <reading_mode_shot> <output folder>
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

shot="$out/reading_mode.png"
rm -f "$shot"
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS="$x11_asan_options" \
  timeout 60 "$program" -platform xcb "$shot"
[[ -s "$shot" ]] || { echo "no screenshot"; exit 1; }
echo "screenshot: $shot"
