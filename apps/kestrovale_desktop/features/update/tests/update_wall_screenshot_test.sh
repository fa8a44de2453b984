#!/usr/bin/env bash
# The update wall on a real X server: Xvfb on a free display with openbox as
# the window manager. Usage: update_wall_screenshot_test.sh <update_wall_shot> <output folder>
set -euo pipefail
program=$1
out=$2

mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
finish() {
  [[ -n "$openbox_pid" ]] && kill "$openbox_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
display=":$(head -n1 "$work/display")"
[[ "$display" != ":" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$display

HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

shot="$out/update_wall.png"
rm -f "$shot"
# Under AddressSanitizer, strict string checks trip over libxkbcommon-x11,
# which hands strndup a keymap name that is not NUL-terminated; the check
# stays on for our own code.
asan_options=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS="$asan_options" \
  timeout 60 "$program" -platform xcb "$shot"
[[ -s "$shot" ]] || { echo "no screenshot"; exit 1; }
echo "screenshot: $shot"
