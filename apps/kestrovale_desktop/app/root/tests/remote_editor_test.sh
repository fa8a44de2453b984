#!/usr/bin/env bash
# A linked device's text edited in the real program on a real X server
# (Xvfb with openbox, fresh XDG folders, a session bus and a keyring of its
# own), in a network namespace this script makes with loopback and a veth
# pair that gives the program the LAN address 10.77.0.1. The
# linked device is a hub probe playing a phone's side of its own texts
# (its pens and its library) under the name "Pocket".
#
# The program adds the probe by its link through the add-device sheet and
# makes it its device; the probe comes back with the token it was given and
# shows its one text, "Talk". Opened from the probe's page, the text is
# edited in the remote editor: what is typed reaches the probe's text. The
# probe then quits: what is typed next is kept here, and reaches the text
# once the probe is back. Screenshots of each step, and of the editor in the
# other theme, go to the output folder.
# Usage: remote_editor_test.sh <kestrovale_desktop> <kestrovale_hubprobe> <output folder>
# Ends with 77 (skipped) where no network namespace, veth pair or keyring
# can be had.
set -euo pipefail
program=$1
probe=$2
out=$3
mkdir -p "$out"

root=$(cd "$(dirname "$0")/../../../../.." && pwd)
source "$root/testing/x11_app.sh"
source "$root/testing/x11_lan.sh"
enter_private_lan "$0" "$@"
work=$(mktemp -d)
# The program shares this script's namespace with the probe.
x11_offline=(unshare --uts -- "$root/testing/keyring_side.sh")
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/testing/lsan.supp}
keys="$work/b/keys.json"

probe_pid=""
stop_probe() {
  if [[ -n "$probe_pid" ]]; then
    exec {probe_in}>&- 2>/dev/null || true
    kill "$probe_pid" 2>/dev/null || true
    wait "$probe_pid" 2>/dev/null || true
  fi
  probe_pid=""
}
finish() {
  # What the screen showed last, for a failure.
  [[ -n "${DISPLAY:-}" ]] && import -window root "$out/last-screen.png" 2>/dev/null || true
  stop_probe
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

# The probe, talked to by JSON lines through two pipes; its diagnostic
# lines go to its log. Started again with the same home, it keeps its
# identity and the tokens it was given.
start_probe() {
  mkdir -p "$work/probe"
  rm -f "$work/probe.in" "$work/probe.out"
  mkfifo "$work/probe.in" "$work/probe.out"
  env HOME="$work/probe" XDG_CONFIG_HOME="$work/probe/config" XDG_DATA_HOME="$work/probe/data" \
    XDG_CACHE_HOME="$work/probe/cache" QT_QPA_PLATFORM=offscreen "$probe" Pocket \
    <"$work/probe.in" >"$work/probe.out" 2>>"$work/run-probe.log" &
  probe_pid=$!
  exec {probe_in}>"$work/probe.in"
  exec {probe_out}<"$work/probe.out"
  answer_of ready >/dev/null || fail "the probe did not start"
}
# answer_of <op>: the probe's next answer line to <op>, past its event lines.
answer_of() {
  local line
  while IFS= read -r -t 60 line <&"$probe_out"; do
    [[ $line == *"\"op\":\"$1\""* ]] && { echo "$line"; return 0; }
  done
  return 1
}
# ask <op> [json fields]: one command and its answer.
ask() {
  echo "{\"op\":\"$1\"${2:+,$2}}" >&"$probe_in"
  answer_of "$1" || fail "the probe gave no answer to $1"
}
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1]).get(sys.argv[2], ""))' "$1" "$2"; }
probe_text() { field "$(ask text '"id":"talk"')" text; }
probe_text_has() { [[ $(probe_text) == *"$1"* ]]; }

shot() { import -window "$window" "$out/$1.png"; }
away() {
  xdotool mousemove 5 900
  sleep 0.8
}
gone() { ! has_key "$1"; }

start_x11_session "$work" 1600x1000
mkdir -p "$work/b"
start_program run-b "$work/b" KESTROVALE_KEY_GEOMETRY="$keys" SIDE_HOSTNAME=studio-b
window=$(wait_for_window Kestrovale 600) || fail "no window titled Kestrovale within 60 s"
wait_until 300 bash -c "ls -A '$work/b/data/Kestrovale/scripts' 2>/dev/null | grep -q json" \
  || fail "no demo text within 30 s"
wait_until 100 has_key rail-add-device || fail "no library rail"
sleep 1

# The probe hosts and answers every link offer with yes; the program calls
# it by its link and makes it its device.
start_probe
ask host >/dev/null
ask accept-link '"accept":true' >/dev/null
uri=$(field "$(ask invite)" uri)
[[ -n "$uri" ]] || fail "the probe has no invite"
click_key_until rail-add-device add-device-entry || fail "no add-device sheet"
click_key add-device-entry
xdotool type --delay 5 "$uri"
click_key add-device-entry-go
wait_until 200 has_key add-device-make-mine || fail "the call of the probe reached no role step"
click_key add-device-make-mine
wait_until 200 gone add-device-entry || fail "the sheet did not close once the probe said yes"

# The probe comes back to the program's show with the token it was given,
# as a linked device does, and plays its text there.
program_id=$(python3 -c '
import json, sys
print(next(d["deviceId"] for d in json.loads(sys.argv[1])["devices"] if d["tier"] == "linked"))' \
  "$(ask known)") || fail "the probe keeps no linked device"
port=$(sed -n 's/.*DesktopConnectivity: hosting on port \([0-9]*\).*/\1/p' "$work/run-b.log" | tail -n1)
[[ -n "$port" ]] || fail "the program says no port it hosts on"
[[ $(field "$(ask join "\"port\":$port,\"hostId\":\"$program_id\"")" state) == connected ]] \
  || fail "the probe could not join the program with its token"
ask play-texts '"id":"talk","title":"Talk","text":"Good evening."' >/dev/null

# Its page in the program, and its text in the remote editor.
wait_until 100 has_device_row || fail "the program lists not one device after the link"
click_key "$(device_row)"
has_card() { card_rect 1 >/dev/null; }
wait_until 300 has_card || fail "the probe's text shows no card on its page"
away
shot device-page
open_card_in_editor
away
shot remote-editor

# Typed here, the text reaches the probe: the pen is asked for and the save
# pushed under it.
click_key editor-block-field
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 " Hello there."
wait_until 200 probe_text_has "Hello there." || fail "the edit did not reach the probe ($(probe_text))"
away
shot remote-editor-pushed
# Five quiet seconds give the pen back.
sleep 6
shot remote-editor-quiet

# The probe goes: the next edit is kept here.
goodbyes() { grep -c "goodbye from" "$work/run-b.log" || true; }
before=$(goodbyes)
ask quit >/dev/null
wait "$probe_pid" 2>/dev/null || true
probe_pid=""
exec {probe_in}>&- {probe_out}<&-
left() { (( $(goodbyes) > before )); }
wait_until 100 left || fail "the program did not see the probe leave"
sleep 0.5
click_key editor-block-field
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 " Goodbye."
sleep 1.5
away
shot remote-editor-offline

# Back with its token, the probe gets the kept edit.
start_probe
[[ $(field "$(ask join "\"port\":$port,\"hostId\":\"$program_id\"")" state) == connected ]] \
  || fail "the probe could not join the program again"
ask play-texts '"id":"talk","title":"Talk","text":"Good evening. Hello there."' >/dev/null
wait_until 300 probe_text_has "Goodbye." || fail "the kept edit did not reach the probe ($(probe_text))"
away
shot remote-editor-back

# The same screen in the other theme.
click_key titlebar-theme
sleep 1.2
away
shot remote-editor-back-other-theme

quit_program "$window"
ask quit >/dev/null
