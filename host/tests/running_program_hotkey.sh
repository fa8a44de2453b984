#!/usr/bin/env bash
# By hand: ./run.sh under Xvfb with openbox, and the default global hot key
# Ctrl+Alt+Space pressed with xdotool while another program's window
# (xmessage) has the focus; the main engine's hot-key controller must say it
# heard it. Usage: host/tests/running_program_hotkey.sh [screenshot.png]
# (KESTROVALE_BUILD_DIR as for run.sh).
set -euo pipefail
shot=${1:-}
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
source testing/x11_session.sh
pids=()
finish() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; stop_x11_session; rm -rf "$work"; }
trap finish EXIT
start_x11_session "$work" 1600x1000
# Folders of this run only: the user's own runtime and data folders hold the
# sign-in door of a program they may have running, and their desktop entries.
mkdir -m 0700 "$work/runtime"
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
  ASAN_OPTIONS="$x11_asan_options" ./run.sh >"$work/run.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 600); do
  xdotool search --onlyvisible --name "Kestrovale" >/dev/null 2>&1 && break
  sleep 0.2
done
xdotool search --onlyvisible --name "Kestrovale" >/dev/null || { echo "no main window"; tail -30 "$work/run.log"; exit 1; }
xmessage -name other "another program has the focus" &
pids+=($!)
for _ in $(seq 1 100); do
  other=$(xdotool search --onlyvisible --classname other 2>/dev/null | head -1) && [[ -n "$other" ]] && break
  sleep 0.1
done
xdotool windowactivate --sync "$other" || xdotool windowfocus --sync "$other"
echo "focus: $(xdotool getwindowfocus getwindowname)"
xdotool key ctrl+alt+space
for _ in $(seq 1 100); do
  grep -q "\[hotkeys\] togglePlay" "$work/run.log" && break
  sleep 0.1
done
grep "\[hotkeys\]" "$work/run.log" || { echo "the hot key did not arrive"; tail -40 "$work/run.log"; exit 1; }
[[ -z "$shot" ]] || import -window root "$shot"
echo "reached the HostHotkeyController"
