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
source "$(dirname "$0")/../../testing/x11_session.sh"
finish() {
  stop_x11_session
  rm -rf "$work"
}
trap finish EXIT

# The program looks for the app in data/ beside itself: a copy of it, with
# the test app there, in a folder of our own.
cp "$program" "$work/kestrovale_desktop"
# Each run has its own runtime and data folders, so that it neither takes
# the sign-in door of a program running for the user nor writes a desktop
# entry into the user's applications; data/ is the app's folder here.
mkdir -m 0700 "$work/runtime"
own_folders=(XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/share")

# Without an app library the program ends at once with 1.
status=0
env QT_QPA_PLATFORM=offscreen HOME="$work" XDG_CONFIG_HOME="$work/config" "${own_folders[@]}" \
  "$work/kestrovale_desktop" 2>"$work/no_app.log" || status=$?
grep -q "\[host\] no app library at $work/data/libkestrovale_app.so" "$work/no_app.log" \
  || { echo "no word of the missing app library"; cat "$work/no_app.log"; exit 1; }
[[ $status -eq 1 ]] || { echo "without an app library the program ended with $status"; exit 1; }

mkdir -p "$work/data"
cp "$library" "$work/data/libkestrovale_app.so"

start_x11_session "$work" 1600x1000

shot="$out/secondary_window.png"
rm -f "$shot"
status=0
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" "${own_folders[@]}" \
  ASAN_OPTIONS="$x11_asan_options" timeout 60 "$work/kestrovale_desktop" "--screenshot=$shot" || status=$?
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

# The strip in overlay mode over the main window: without a compositor its
# see-through ground shows opaque, with one (xcompmgr) translucent.
overlay_shot() {
  local out_file=$1
  rm -f "$out_file"
  status=0
  env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" "${own_folders[@]}" \
    ASAN_OPTIONS="$x11_asan_options" timeout 60 "$work/kestrovale_desktop" "--overlay-shot=$out_file" \
    || status=$?
  [[ $status -eq 0 ]] || { echo "the overlay shot ended with $status"; exit 1; }
  [[ -s "$out_file" ]] || { echo "no overlay screenshot"; exit 1; }
  grep -qx "Kestrovale strip (test app)=dark" "$out_file.frames" \
    || { echo "no strip in the overlay shot"; cat "$out_file.frames"; exit 1; }
  rm -f "$out_file.frames"
  echo "screenshot: $out_file"
}
overlay_shot "$out/strip_overlay_opaque.png"
xcompmgr >"$work/xcompmgr.log" 2>&1 &
compositor_pid=$!
# The compositor is up once the window that holds its selection is there.
for _ in $(seq 1 100); do
  xwininfo -root -tree 2>/dev/null | grep -q '"xcompmgr"' && break
  sleep 0.1
done
overlay_shot "$out/strip_overlay_translucent.png"
kill "$compositor_pid" 2>/dev/null || true
wait "$compositor_pid" 2>/dev/null || true
# The two differ where the strip's ground lets the main window through.
difference=$(compare -metric AE "$out/strip_overlay_opaque.png" "$out/strip_overlay_translucent.png" null: 2>&1 || true)
[[ "$difference" =~ ^[0-9]+$ && "$difference" -gt 10000 ]] \
  || { echo "the strip looks the same with and without a compositor ($difference)"; exit 1; }
