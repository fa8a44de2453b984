#!/usr/bin/env bash
# The host's channels on a real X server: Xvfb on a free display with
# openbox, then the X11 test binary on it.
# Usage: x11_hosts_test.sh <kestrovale_host_x11_tests>
set -euo pipefail
tests=$1

work=$(mktemp -d)
source "$(dirname "$0")/../../../testing/x11_session.sh"
finish() {
  stop_x11_session
  rm -rf "$work"
}
trap finish EXIT

start_x11_session "$work" 1600x1000
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb HOME="$work" XDG_CONFIG_HOME="$work/config" \
  ASAN_OPTIONS="$x11_asan_options" timeout 240 "$tests"
