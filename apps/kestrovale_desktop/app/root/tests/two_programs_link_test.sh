#!/usr/bin/env bash
# Two computers made one user's devices in the real programs: "studio-a" and
# "studio-b" on one private X server (Xvfb with openbox, 3200x1000, side by
# side), in a network namespace this script makes, where a veth pair gives
# them the LAN address 10.77.0.1 and an Avahi daemon on a bus of its own
# lets them see each other; each program has its own host name, XDG
# folders, session bus and keyring, as two computers would.
#
# A's add-device sheet copies its join link; B pastes it into its own sheet
# and calls A, and its role step makes A its device, which A allows in its
# sheet. B then lists A among its devices; opened, A's page comes online
# (through its "Reconnect" while the link is down). Screenshots of the
# sheets, the role step, A's consent and A's page in B, light and dark, go
# to the output folder.
# Usage: two_programs_link_test.sh <kestrovale_desktop> <output folder>
# Ends with 77 (skipped) where no network namespace, veth pair or daemon
# can be had.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

program=$1
out=$2
mkdir -p "$out"

root=$(cd "$(dirname "$0")/../../../../.." && pwd)
source "$root/testing/x11_app.sh"
source "$root/testing/x11_lan.sh"
x11_lan_tools=(avahi-daemon)
enter_private_lan "$self" "$@"
# Avahi's pid file and socket live under /run: a tmpfs of this mount
# namespace keeps them from any daemon of the machine's.
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon

work=$(mktemp -d)
# Both programs share this script's namespace: none of their own; each has
# a host name, a session bus and a keyring of its own.
x11_offline=(unshare --uts -- "$root/testing/keyring_side.sh")
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/testing/lsan.supp}

bus_pid=""
avahi_pid=""
pid_a=""
pid_b=""
finish() {
  for pid in "$pid_a" "$pid_b"; do
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  done
  for pid in "$pid_a" "$pid_b"; do
    [[ -n "$pid" ]] && wait "$pid" 2>/dev/null || true
  done
  program_pid=""
  [[ -n "$avahi_pid" ]] && kill "$avahi_pid" 2>/dev/null || true
  [[ -n "$bus_pid" ]] && kill "$bus_pid" 2>/dev/null || true
  cp "$work"/*.log "$out"/ 2>/dev/null || true
  finish_x11_app
}
trap finish EXIT

# The system bus Avahi answers on, open to this run only.
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$work/system_bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow user="*"/><allow own="*"/><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/></policy>
</busconfig>
EOF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$work/run-bus.log" 2>&1 &
bus_pid=$!
wait_until 50 test -S "$work/system_bus" || fail "the system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus"
cat >"$work/avahi.conf" <<EOF
[server]
host-name=kestrovale-lan
use-ipv4=yes
use-ipv6=no
allow-interfaces=lan0
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
EOF
avahi-daemon -f "$work/avahi.conf" --no-drop-root --no-chroot --no-rlimits >"$work/run-avahi.log" 2>&1 &
avahi_pid=$!
wait_until 100 grep -q "Server startup complete" "$work/run-avahi.log" || fail "Avahi did not start"

start_x11_session "$work" 3200x1000

# side <a|b>: the key file of that program, for the key helpers.
side() { keys="$work/$1/keys.json"; }
shot() { import -window "$2" "$out/$1.png"; }
# The other program's window, titled Kestrovale: the one not in "$@".
new_window() {
  local window known
  for _ in $(seq 1 600); do
    for window in $(xdotool search --onlyvisible --name '^Kestrovale$' 2>/dev/null || true); do
      known=""
      for seen in "$@"; do [[ $window == "$seen" ]] && known=1; done
      [[ -z "$known" ]] && { echo "$window"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
gone() { ! has_key "$1"; }

# start <a|b> <host name> <x>: the program of that side, its window at x.
start() {
  local name=$1 host=$2 x=$3 window
  mkdir -p "$work/$name"
  start_program "run-$name" "$work/$name" KESTROVALE_KEY_GEOMETRY="$work/$name/keys.json" \
    SIDE_HOSTNAME="$host"
  eval "pid_$name=$program_pid"
  window=$(new_window ${window_a:-}) || fail "no window of $host within 60 s"
  eval "window_$name=$window"
  xdotool windowmove "$window" "$x" 0
  side "$name"
  wait_until 300 bash -c "ls -A '$work/$name/data/Kestrovale/scripts' 2>/dev/null | grep -q json" \
    || fail "no demo text in $host within 30 s"
  wait_until 100 has_key rail-add-device || fail "$host shows no library rail"
}
start a studio-a 0
start b studio-b 1600
sleep 1

# A's own code: its join link copied.
side a
click_key_until rail-add-device add-device-copy-link || fail "A's sheet offers no link to copy"
xdotool mousemove 1500 900
sleep 0.6
shot a-own-code "$window_a"
click_key add-device-copy-link
sleep 0.5

# B calls A by the pasted link and makes it its device.
side b
click_key_until rail-add-device add-device-entry || fail "B opened no add-device sheet"
click_key add-device-entry
sleep 0.3
xdotool key --clearmodifiers ctrl+v
sleep 0.3
click_key add-device-entry-go
wait_until 200 has_key add-device-make-mine || fail "B's call of A reached no role step"
xdotool mousemove 3100 900
sleep 0.6
shot b-role-step "$window_b"
click_key add-device-make-mine

side a
wait_until 200 has_key add-device-consent-link || fail "A was not asked to be B's device"
xdotool mousemove 1500 900
sleep 0.6
shot a-consent "$window_a"
click_key add-device-consent-link
side b
wait_until 100 gone add-device-entry || fail "B's sheet did not close once A said yes"

# A's row in B's rail: a key "rail-" and A's id, right under this computer's
# row, in the section of B's own devices.
wait_until 100 has_device_row || fail "B lists not one device after the link"
row=$(device_row)
click_key "$row"
# While the link is down the page offers "Reconnect"; pressed again every
# 10 s, for a machine under load.
online=""
for _ in 1 2 3 4 5 6; do
  sleep 1
  has_key offline-banner-reconnect && click_key offline-banner-reconnect
  wait_until 100 gone offline-banner && { online=1; break; }
done
[[ -n "$online" ]] || fail "A's page in B did not come online"
read -r _ mine_y _ mine_h < <(key_rect rail-this-mac)
read -r _ row_y _ _ < <(key_rect "$row")
(( row_y >= mine_y + mine_h && row_y <= mine_y + mine_h + 12 )) \
  || fail "A is not listed with B's own devices (its row at $row_y, this computer's ends at $((mine_y + mine_h)))"

# The theme the window shows, by the title bar's ground.
theme_now() {
  local light x y w h
  read -r x y w h < <(key_rect shell-titlebar) || fail "no title bar"
  light=$(import -window root -crop "1x1+$((x + w / 2))+$((y + 4))" +repage -format '%[fx:intensity>0.5]' info:)
  [[ $light == 1 ]] && echo light || echo dark
}
xdotool mousemove 3100 900
sleep 0.8
first=$(theme_now)
shot "b-device-page-$first" "$window_b"
click_key titlebar-theme
sleep 1.2
second=$(theme_now)
[[ $second != "$first" ]] || fail "the theme button did not change B's theme"
xdotool mousemove 3100 900
sleep 0.8
shot "b-device-page-$second" "$window_b"

program_pid=$pid_b
quit_program "$window_b"
pid_b=""
program_pid=$pid_a
quit_program "$window_a"
pid_a=""
