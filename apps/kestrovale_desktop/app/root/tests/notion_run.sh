#!/usr/bin/env bash
# A Notion sign-in and mirror in the real program on a real X server (Xvfb
# with openbox, 1600x1000, fresh XDG folders, a session bus of its own with
# a login keyring, and only loopback in its network where the system lets
# us make one). With the Labs switch for Notion on and four pages pinned in
# the preferences, the rail shows Notion under Sources; a click on its row
# opens the sign-in in the "browser" (notion_browser.py, named in BROWSER),
# which goes through Notion's authorization page and the callback service
# (both played by notion_service.py on 127.0.0.1) to the program's
# "kestrovale:" address, opened through the desktop entry the program
# wrote: a second start that hands it to the first and ends. The program
# keeps the tokens in the keyring and syncs: the three pages Notion has
# become "notion_" texts in "sources/notion", the one it no longer has is
# unpinned, and the row then opens the page with their cards. A second
# run, in the dark theme, finds the link in the keyring, syncs without
# rewriting an unchanged copy and shows the cards again, without a
# sign-in. No token reaches a log, the preferences or the data folder.
# Screenshots of each step and the runs' logs go to the output folder.
#
# The program must come from a build with the loopback Notion settings,
# which this script reads back from the build's CMakeCache.txt:
#   cmake -S . -B build-notion-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#     -DKESTROVALE_BUILD_TESTS=OFF -DKESTROVALE_BUILD_BENCHMARKS=OFF \
#     -DKESTROVALE_NOTION_CLIENT_ID=0f8fad5b-d9cb-469f-a165-70867728950e \
#     -DKESTROVALE_NOTION_CALLBACK_URL=http://127.0.0.1:47890/callback \
#     -DKESTROVALE_NOTION_API_BASE=http://127.0.0.1:47890
#   cmake --build build-notion-run --target kestrovale_desktop
# Usage: notion_run.sh <kestrovale_desktop> <output folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

# Started again as "the program" of a run: inside the run's network, a
# session bus of its own with a keyring daemon and the loopback Notion,
# then the program itself; all of them ended by their PIDs when it ends.
if [[ "${NOTION_RUN_INSIDE:-}" == 1 ]]; then
  if [[ -z "${NOTION_RUN_BUS:-}" ]]; then
    export NOTION_RUN_BUS=1
    exec dbus-run-session -- "$0"
  fi
  work=$NOTION_RUN_WORK
  # The password makes the login keyring at the first start and unlocks it at the next.
  printf 'kestrovale-notion-run' | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >>"$work/keyring.log" 2>&1 &
  keyring_pid=$!
  python3 "$here/notion_service.py" --port "$NOTION_RUN_PORT" --client-id "$NOTION_RUN_CLIENT_ID" \
    --callback-url "$NOTION_RUN_CALLBACK" --ready "$work/service.ready" --log "$work/service.log" \
    2>>"$work/service.err" &
  service_pid=$!
  stop_helpers() {
    kill "$service_pid" "$keyring_pid" 2>/dev/null || true
    wait "$service_pid" "$keyring_pid" 2>/dev/null || true
  }
  trap stop_helpers EXIT
  secrets_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'
  }
  for _ in $(seq 1 100); do
    secrets_up && [[ -f "$work/service.ready" ]] && break
    sleep 0.1
  done
  secrets_up || echo "the keyring daemon is not on the session bus"
  [[ -f "$work/service.ready" ]] || echo "the loopback Notion did not start"
  rm -f "$work/service.ready"
  real=$NOTION_RUN_PROGRAM
  unset NOTION_RUN_INSIDE NOTION_RUN_BUS NOTION_RUN_WORK NOTION_RUN_PORT NOTION_RUN_CLIENT_ID \
    NOTION_RUN_CALLBACK NOTION_RUN_ACCESS_TOKEN NOTION_RUN_PROGRAM
  "$real" &
  echo $! >"$work/program.pid"
  status=0
  wait $! || status=$?
  exit $status
fi

program=$(realpath "$1")
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$here/../../../../../testing/x11_app.sh"
finish() {
  # A run that failed may leave the program inside its session bus running.
  if [[ -f "$work/program.pid" ]]; then
    kill "$(cat "$work/program.pid")" 2>/dev/null || true
  fi
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

# The Notion settings the program was built with.
cache_dir=$(cd "$(dirname "$program")" && pwd)
while [[ "$cache_dir" != / && ! -f "$cache_dir/CMakeCache.txt" ]]; do cache_dir=$(dirname "$cache_dir"); done
cache="$cache_dir/CMakeCache.txt"
[[ -f "$cache" ]] || fail "no CMakeCache.txt above $program"
setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
client_id=$(setting KESTROVALE_NOTION_CLIENT_ID)
callback=$(setting KESTROVALE_NOTION_CALLBACK_URL)
api=$(setting KESTROVALE_NOTION_API_BASE)
port=${api#http://127.0.0.1:}
[[ "$api" =~ ^http://127\.0\.0\.1:[0-9]+$ && "$callback" == "$api/callback" && "$client_id" != YOUR_* ]] \
  || fail "the program was not built with loopback Notion settings (API $api, callback $callback)"

opening=2a1f0c3e-8b4d-4f6a-9c21-1d2e3f405061
interview=3b2e1d4f-9c5e-4a7b-8d32-2e3f40516172
closing=4c3f2e50-ad6f-4b8c-9e43-3f4051627283
deleted=5d405f61-be70-4c9d-8f54-405162738394
token="secret_$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"

home="$work/home"
mkdir -p "$home/config/Kestrovale"
prefs="$home/config/Kestrovale/preferences.json"
printf '{"schemaVersion": 1, "values": {"desk.theme.dark": false, "desk.labs.notion.v1": true, "notion.pinned.v1": ["%s", "%s", "%s", "%s"]}}\n' \
  "$opening" "$interview" "$deleted" "$closing" >"$prefs"
# Qt opens a web address with xdg-open where it is installed and names the
# browser in BROWSER otherwise; xdg-open finds the browser as the handler of
# http in the fresh folders.
mkdir -p "$home/data/applications"
printf '[Desktop Entry]\nType=Application\nName=Sign-in browser\nExec="%s" %%u\nNoDisplay=true\nMimeType=x-scheme-handler/http;\n' \
  "$here/notion_browser.py" >"$home/data/applications/notion-run-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=notion-run-browser.desktop\n' >"$home/config/mimeapps.list"
mirror="$home/data/Kestrovale/sources/notion"
keys="$work/keys.json"
shot() { import -window root "$out/$1.png"; }
mirrored() { ls -A "$mirror" 2>/dev/null | grep -c '^notion_.*\.json$' || true; }
pinned() { python3 -c 'import json,sys; print(*json.load(open(sys.argv[1]))["values"].get("notion.pinned.v1", []))' "$prefs"; }
# start_run <log name>: the program through this script's inside half.
start_run() {
  rm -f "$keys"
  start_program "$1" "$home" KESTROVALE_KEY_GEOMETRY="$keys" NOTION_RUN_INSIDE=1 NOTION_RUN_PROGRAM="$real_program" \
    NOTION_RUN_WORK="$work" NOTION_RUN_PORT="$port" NOTION_RUN_CLIENT_ID="$client_id" \
    NOTION_RUN_CALLBACK="$callback" NOTION_RUN_ACCESS_TOKEN="$token" BROWSER="$here/notion_browser.py" \
    NOTION_RUN_BROWSER_LOG="$work/browser.log"
}

start_x11_session "$work" 1600x1000
real_program=$program
program="$here/notion_run.sh"

# The first run: Notion on the rail, its page, the sign-in, the cards.
start_run run1
window=$(wait_for_window Kestrovale 300) || fail "no window titled Kestrovale within 30 s"
wait_until 300 has_key rail-source-notion || fail "the rail shows no Notion row"
sleep 1
xdotool mousemove 5 5
sleep 0.3
shot 01-rail-notion
# A click on the row of a source not connected yet starts its sign-in.
click_key rail-source-notion
wait_until 300 bash -c "grep -q 'ended with' '$work/browser.log' 2>/dev/null" || fail "the browser did not finish the sign-in"
grep -q 'ended with 0' "$work/browser.log" || fail "the callback did not reach the program: $(cat "$work/browser.log")"
wait_until 300 bash -c "[[ \$(ls -A '$mirror' 2>/dev/null | grep -c '^notion_.*\.json$') -ge 3 ]]" \
  || fail "the pinned pages did not land in $mirror"
sleep 1
xdotool mousemove 5 5
sleep 0.5
shot 02-rail-notion-connected
# Once connected, the row opens the source's page.
click_key rail-source-notion
wait_until 100 card_rect 3 >/dev/null || fail "the Notion page shows fewer than three cards"
sleep 1
xdotool mousemove 5 5
sleep 0.5
shot 03-notion-cards-light

for id in "$opening" "$interview" "$closing"; do
  [[ -f "$mirror/notion_$id.json" ]] || fail "no copy of page $id"
done
[[ ! -e "$mirror/notion_$deleted.json" ]] || fail "the page Notion no longer has was copied"
[[ $(mirrored) == 3 ]] || fail "$(mirrored) copies in the mirror, not 3"
wait_until 50 bash -c "! grep -q '$deleted' '$prefs'" || fail "the page Notion no longer has is still pinned"
[[ "$(pinned)" == "$opening $interview $closing" ]] || fail "the pins are now: $(pinned)"
grep -q 'Good evening' "$mirror/notion_$opening.json" || fail "the opening's text is not in its copy"
grep -q 'Not for the air' "$mirror/notion_$interview.json" && fail "a child page's text went into its parent"
grep -q '/v1/blocks/b2000000-0000-4000-8000-000000000008/children' "$work/service.log" \
  && fail "the child page was read as part of its parent"
grep -q 'GET /v1/oauth/authorize -> 302' "$work/service.log" || fail "the sign-in never reached the authorization page"
grep -q 'POST /v1/oauth/token -> 200' "$work/service.log" || fail "the callback service traded no code"
quit_program "$window"
copies_written() { stat -c '%n %.9Y' "$mirror"/notion_*.json; }
written_before=$(copies_written)

# The second run, dark: the link comes back from the keyring, no sign-in.
python3 - "$prefs" <<'EOF'
import json, sys
path = sys.argv[1]
record = json.load(open(path))
record["values"]["desk.theme.dark"] = True
json.dump(record, open(path, "w"))
EOF
signins=$(grep -c 'GET /v1/oauth/authorize' "$work/service.log")
start_run run2
window=$(wait_for_window Kestrovale 300) || fail "no window in the second run"
wait_until 300 has_key rail-source-notion || fail "the second run's rail shows no Notion row"
click_key rail-source-notion
wait_until 100 card_rect 3 >/dev/null || fail "the restored link shows fewer than three cards"
sleep 1
xdotool mousemove 5 5
sleep 0.5
shot 04-notion-cards-dark
[[ $(grep -c 'GET /v1/oauth/authorize' "$work/service.log") == "$signins" ]] || fail "the second run signed in again"
# The restored link syncs at start; the last page it reads is the closing notes' toggle.
wait_until 300 bash -c "[[ \$(grep -c '/v1/blocks/c3000000-0000-4000-8000-000000000002/children' '$work/service.log') -ge 2 ]]" \
  || fail "the restored link did not sync"
sleep 2
[[ "$(copies_written)" == "$written_before" ]] || fail "a sync rewrote copies of unchanged pages"
quit_program "$window"

# The token lives in the keyring only (its file is encrypted). Only the
# names of the files that hold it are shown, never their lines.
leaks=$(grep -rlF --exclude-dir=keyrings -- "$token" "$home" "$work"/*.log 2>/dev/null || true)
if [[ -n "$leaks" ]]; then
  echo "FAILED: the access token was written outside the keyring, into: $leaks"
  exit 1
fi
echo "notion run passed; screenshots in $out"
