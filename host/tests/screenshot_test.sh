#!/usr/bin/env bash
# The host program on a real X server: Xvfb on a free display with openbox
# as the window manager. The test app opens a secondary window beside the
# main window, shows both and writes a screenshot; the program must then end
# by itself with 0. Usage: screenshot_test.sh <kestrovale_desktop> <test app library> <output folder>
set -euo pipefail
program=$1
library=$2
out=$3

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

# The program looks for the app in data/ beside itself: a copy of it, with
# the test app there, in a folder of our own.
cp "$program" "$work/kestrovale_desktop"

# Without an app library the program ends at once with 1.
status=0
QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" "$work/kestrovale_desktop" \
  2>"$work/no_app.log" || status=$?
grep -q "\[host\] no app library at $work/data/libkestrovale_app.so" "$work/no_app.log" \
  || { echo "no word of the missing app library"; cat "$work/no_app.log"; exit 1; }
[[ $status -eq 1 ]] || { echo "without an app library the program ended with $status"; exit 1; }

mkdir -p "$work/data"
cp "$library" "$work/data/libkestrovale_app.so"

# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
# The window manager is up once it names itself on the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

shot="$out/secondary_window.png"
rm -f "$shot"
status=0
# Under AddressSanitizer, strict string checks trip over libxkbcommon-x11,
# which hands strndup a keymap name that is not NUL-terminated (the read
# stays within the given length); the check stays on for our own code.
asan_options=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" ASAN_OPTIONS="$asan_options" \
  timeout 60 "$work/kestrovale_desktop" "--screenshot=$shot" || status=$?
echo "kestrovale_desktop ended with $status"
[[ $status -eq 0 ]] || exit 1
[[ -s "$shot" ]] || { echo "no screenshot"; exit 1; }
# The main window's frame follows the desktop's choice (light here: no
# portal, a light palette); a secondary window's frame is always dark.
frames=$(sort "$shot.frames")
expected=$'Kestrovale display (test app)=dark\nKestrovale=light'
[[ "$frames" == "$expected" ]] || { echo "frame themes: $frames"; exit 1; }
rm -f "$shot.frames"
echo "screenshot: $shot"
