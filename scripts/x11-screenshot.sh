#!/usr/bin/env bash
# Runs a program on a private X server (Xvfb with openbox, on a free display)
# and saves a screenshot of the whole screen once its window is up; then
# stops the program and the server by their PIDs.
#
#   scripts/x11-screenshot.sh [--size 1920x1080] [--title TEXT] [--settle SECONDS] \
#       OUT.png -- PROGRAM [ARGUMENTS...]
#
# --title waits for a visible window whose title holds TEXT (any window when
# not given, up to 20 s); --settle waits that long after the window is up so
# that the first frames are drawn (1 s unless told). The program's output is
# in OUT.png.log. Exits non-zero when the program ended before the shot or no
# window appeared.
set -euo pipefail

size=1920x1080
title=""
settle=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --title) title=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --) shift; break ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) out=$1; shift ;;
  esac
done
[[ -n "${out:-}" && $# -gt 0 ]] || { sed -n '2,14p' "$0" >&2; exit 2; }

source "$(dirname "$0")/../testing/x11_session.sh"

work=$(mktemp -d)
program_pid=""
cleanup() {
  if [[ -n "$program_pid" ]]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  stop_x11_session
  rm -rf "$work"
}
trap cleanup EXIT

start_x11_session "$work" "$size"

QT_QPA_PLATFORM=xcb ASAN_OPTIONS="$x11_asan_options" "$@" >"$out.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 1 200); do
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended before its window was up" >&2; cat "$out.log" >&2; exit 1; }
  if [[ -n "$title" ]]; then
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)
  else
    window=$(xdotool search --onlyvisible --name '.' 2>/dev/null | head -n1 || true)
  fi
  [[ -n "$window" ]] && break
  sleep 0.1
done
[[ -n "$window" ]] || { echo "no window appeared" >&2; cat "$out.log" >&2; exit 1; }

sleep "$settle"
kill -0 "$program_pid" 2>/dev/null || { echo "the program ended before the shot" >&2; cat "$out.log" >&2; exit 1; }
import -window root "$out"
echo "saved $out"
