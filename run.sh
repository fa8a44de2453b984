#!/usr/bin/env bash
# Installs what is missing, builds the desktop program as ./test.sh does and
# starts it; every argument goes to the program. It needs an X display
# (DISPLAY); without one it says so and ends with 1.
set -euo pipefail
cd "$(dirname "$0")"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

if [[ -z "${DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display: Kestrovale needs an X display (DISPLAY is not set)." >&2
  echo "        Start it from a desktop session, or over ssh -X." >&2
  exit 1
fi

./scripts/install-deps.sh

build_dir=${KESTROVALE_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program and the app library it loads from data/ beside it.
cmake --build "$build_dir" -j "$(nproc)" --target kestrovale_desktop
exec "$build_dir/host/kestrovale_desktop" "$@"
