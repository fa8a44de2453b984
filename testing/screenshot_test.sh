#!/usr/bin/env bash
# Runs a screenshot program on a private X server (Xvfb with openbox, on a
# free display) with fresh home folders and checks that it wrote every
# screenshot it should.
#
#   testing/screenshot_test.sh SIZE SECONDS PROGRAM TARGET SHOT.png...
#
# TARGET is the program's one argument (the file or the folder it writes);
# each SHOT must exist and not be empty afterwards. Earlier copies of the
# shots are removed first.
set -euo pipefail
size=$1
seconds=$2
program=$3
target=$4
shift 4

work=$(mktemp -d)
source "$(dirname "$0")/x11_session.sh"
finish() {
  stop_x11_session
  rm -rf "$work"
}
trap finish EXIT

for shot in "$@"; do
  mkdir -p "$(dirname "$shot")"
  rm -f "$shot"
done
start_x11_session "$work" "$size"
# Runtime and data folders of this run only, so that nothing touches the
# user's; the runtime folder is this user's only, as the session's is.
mkdir -m 0700 "$work/runtime"
env -u QT_QPA_PLATFORM HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_RUNTIME_DIR="$work/runtime" ASAN_OPTIONS="$x11_asan_options" \
  timeout "$seconds" "$program" -platform xcb "$target"
for shot in "$@"; do
  [[ -s "$shot" ]] || { echo "no screenshot $shot"; exit 1; }
  echo "screenshot: $shot"
done
