#!/usr/bin/env bash
# The full-screen switch and the keys on a real X server: Xvfb on a free
# display with openbox as the window manager, which does the switching.
# Runs the prompter screen's tests that need a window manager (they skip elsewhere).
# Usage: full_screen_x11_test.sh <kestrovale_desktop_prompter_screen_tests>
set -euo pipefail
tests=$1

work=$(mktemp -d)
source "$(dirname "$0")/../../../../../../testing/x11_session.sh"
finish() {
  stop_x11_session
  rm -rf "$work"
}
trap finish EXIT

start_x11_session "$work" 1280x800
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb HOME="$work" XDG_CONFIG_HOME="$work/config" \
  ASAN_OPTIONS="$x11_asan_options" timeout 120 "$tests" --gtest_filter='*OnAWindowManager*' \
  2>&1 | tee "$work/run.log"
status=${PIPESTATUS[0]}
[[ $status -eq 0 ]] || exit "$status"
! grep -q "SKIPPED" "$work/run.log" || { echo "skipped on a real X server"; exit 1; }
grep -q "PASSED  \] [1-9]" "$work/run.log" || { echo "no test ran"; exit 1; }
