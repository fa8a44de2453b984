#!/usr/bin/env bash
# The Notion picker in the real program on a real X server (Xvfb with
# openbox, 1600x1000, fresh XDG folders, a session bus of its own with a
# login keyring and the loopback Notion of notion_service.py, all through
# the inside half of notion_run.sh). With the Labs switch for Notion on and
# nothing pinned, a click on the rail's Notion row signs in (the token goes
# into the private keyring), the row opens the empty Notion page, and its
# "Add pages" opens the picker: Notion's listing, a slow search (the
# spinner), a search that finds nothing, one that fails (the short message
# only, never the answer's body), then "Opening", whose "Add" pins the page;
# "Done" closes the picker and the page arrives as a "notion_" script with
# its card. A second run, dark, opens the picker again from the restored
# link and shows the page as added. Screenshots go to the output folder.
#
# The program must come from a build with loopback Notion settings (see
# notion_run.sh), read back from the build's CMakeCache.txt.
# Usage: picker_run.sh <kestrovale_desktop> <output folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program=$(realpath "$1")
out=$2
mkdir -p "$out"
work=$(mktemp -d)
source "$here/../../../../../testing/x11_app.sh"
finish() {
  if [[ -f "$work/program.pid" ]]; then
    kill "$(cat "$work/program.pid")" 2>/dev/null || true
  fi
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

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
token="secret_$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"

home="$work/home"
mkdir -p "$home/config/Kestrovale"
prefs="$home/config/Kestrovale/preferences.json"
printf '{"schemaVersion": 1, "values": {"desk.theme.dark": false, "desk.labs.notion.v1": true}}\n' >"$prefs"
mkdir -p "$home/data/applications"
printf '[Desktop Entry]\nType=Application\nName=Sign-in browser\nExec="%s" %%u\nNoDisplay=true\nMimeType=x-scheme-handler/http;\n' \
  "$here/notion_browser.py" >"$home/data/applications/notion-run-browser.desktop"
printf '[Default Applications]\nx-scheme-handler/http=notion-run-browser.desktop\n' >"$home/config/mimeapps.list"
mirror="$home/data/Kestrovale/sources/notion"
keys="$work/keys.json"
shot() {
  xdotool mousemove 5 5
  sleep 0.6
  import -window root "$out/$1.png"
}
pinned() { python3 -c 'import json,sys; print(*json.load(open(sys.argv[1]))["values"].get("notion.pinned.v1", []))' "$prefs"; }
start_run() {
  rm -f "$keys"
  start_program "$1" "$home" KESTROVALE_KEY_GEOMETRY="$keys" NOTION_RUN_INSIDE=1 NOTION_RUN_PROGRAM="$real_program" \
    NOTION_RUN_WORK="$work" NOTION_RUN_PORT="$port" NOTION_RUN_CLIENT_ID="$client_id" \
    NOTION_RUN_CALLBACK="$callback" NOTION_RUN_ACCESS_TOKEN="$token" BROWSER="$here/notion_browser.py" \
    NOTION_RUN_BROWSER_LOG="$work/browser.log"
}
# search <text>: the picker's field emptied and the text typed in.
search() {
  click_key source-picker-search
  xdotool key ctrl+a BackSpace
  [[ -z "$1" ]] || xdotool type --delay 40 "$1"
}
open_picker() {
  wait_until 300 has_key external-source-notion || fail "the Notion page did not open"
  if has_key external-add; then click_key external-add; else click_key external-empty-add; fi
  wait_until 100 has_key source-picker || fail "the picker did not open"
}

start_x11_session "$work" 1600x1000
real_program=$program
program="$here/notion_run.sh"

start_run run1
window=$(wait_for_window Kestrovale 300) || fail "no window titled Kestrovale within 30 s"
wait_until 300 has_key rail-source-notion || fail "the rail shows no Notion row"
sleep 1
click_key rail-source-notion
wait_until 300 bash -c "grep -q 'ended with' '$work/browser.log' 2>/dev/null" || fail "the browser did not finish the sign-in"
grep -q 'ended with 0' "$work/browser.log" || fail "the callback did not reach the program: $(cat "$work/browser.log")"
wait_until 300 bash -c "grep -q 'POST /v1/oauth/token -> 200' '$work/service.log'" || fail "no token was traded"
sleep 2
click_key rail-source-notion
open_picker
wait_until 100 has_key "source-picker-row-$opening" || fail "the picker does not list Notion's pages"
has_key "source-picker-add-$interview" || fail "an unpinned page shows no Add"
shot 01-picker-results-light

search slow
sleep 1
has_key source-picker-loading || fail "a slow search shows no spinner"
shot 02-picker-loading-light
wait_until 100 has_key source-picker-empty || fail "a search that finds nothing shows no empty line"
shot 03-picker-empty-light

search offline
wait_until 100 has_key source-picker-failed || fail "a failed search shows no failure line"
shot 04-picker-failed-light

search Opening
wait_until 100 bash -c "has_key() { python3 -c 'import json,sys; json.load(open(sys.argv[1]))[sys.argv[2]]' '$keys' \"\$1\" 2>/dev/null; }; has_key source-picker-row-$opening && ! has_key source-picker-row-$interview" \
  || fail "the search for Opening does not list the opening alone"
click_key "source-picker-add-$opening"
wait_until 100 has_key "source-picker-added-$opening" || fail "the pinned page is not shown as added"
wait_until 50 bash -c "grep -q '$opening' '$prefs'" || fail "the page was not pinned"
shot 05-picker-added-light
[[ ! -e "$mirror/notion_$opening.json" ]] || fail "the page was copied before Done"

click_key source-picker-done
wait_until 300 bash -c "[[ -f '$mirror/notion_$opening.json' ]]" || fail "the pinned page did not arrive after Done"
grep -q 'Good evening' "$mirror/notion_$opening.json" || fail "the opening's text is not in its copy"
wait_until 100 card_rect 1 >/dev/null || fail "the Notion page shows no card"
has_key source-picker && fail "the picker is still open after Done"
shot 06-notion-card-light
[[ "$(pinned)" == "$opening" ]] || fail "the pins are now: $(pinned)"
quit_program "$window"

python3 - "$prefs" <<'PY'
import json, sys
path = sys.argv[1]
record = json.load(open(path))
record["values"]["desk.theme.dark"] = True
json.dump(record, open(path, "w"))
PY
start_run run2
window=$(wait_for_window Kestrovale 300) || fail "no window in the second run"
wait_until 300 has_key rail-source-notion || fail "the second run's rail shows no Notion row"
sleep 2
click_key rail-source-notion
open_picker
wait_until 100 has_key "source-picker-added-$opening" || fail "the restored link does not show the page as added"
shot 07-picker-results-dark
search slow
sleep 1
shot 08-picker-loading-dark
wait_until 100 has_key source-picker-empty || fail "the dark run's empty search shows no empty line"
shot 09-picker-empty-dark
search offline
wait_until 100 has_key source-picker-failed || fail "the dark run's failed search shows no failure line"
shot 10-picker-failed-dark
# A click beside the card closes the picker without a sync; the pin stays.
read -r wx wy ww wh < <(geometry "$window")
xdotool mousemove $((wx + 20)) $((wy + wh / 2)) click 1
wait_until 50 bash -c "! python3 -c 'import json,sys; json.load(open(sys.argv[1]))[\"source-picker\"]' '$keys' 2>/dev/null" \
  || fail "a click beside the picker did not close it"
[[ "$(pinned)" == "$opening" ]] || fail "closing the picker changed the pins: $(pinned)"
quit_program "$window"

grep -q 'upstream echo' "$work/run1.log" "$work/run2.log" && fail "the failed search's body reached a log"
leaks=$(grep -rlF --exclude-dir=keyrings -- "$token" "$home" "$work"/*.log 2>/dev/null || true)
if [[ -n "$leaks" ]]; then
  echo "FAILED: the access token was written outside the keyring, into: $leaks"
  exit 1
fi
echo "picker run passed; screenshots in $out"
