#!/usr/bin/env bash
# One computer of a test that runs several side by side, as the prefix of
# its program: its host name ($SIDE_HOSTNAME, when set; the caller gives
# it a UTS namespace of its own), a session bus and a keyring of its own,
# then the program (the arguments). The side ends with the program, and a
# TERM to the side ends the program, the keyring and the bus with it.
#   unshare --uts -- testing/keyring_side.sh my_program ...
# The keyring lives under $HOME, so a program started again with the same
# home finds what it stored there.
set -uo pipefail
[[ -n "${SIDE_HOSTNAME:-}" ]] && hostname "$SIDE_HOSTNAME"
unset SIDE_HOSTNAME
bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || exit 1
bus_pid=$(sed -n 2p <<<"$bus")
export DBUS_SESSION_BUS_ADDRESS
DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
keyring_pid=""
side_program=""
end_side() {
  [[ -n "$side_program" ]] && kill "$side_program" 2>/dev/null
  [[ -n "$side_program" ]] && wait "$side_program" 2>/dev/null
  [[ -n "$keyring_pid" ]] && kill "$keyring_pid" 2>/dev/null
  [[ -n "$keyring_pid" ]] && wait "$keyring_pid" 2>/dev/null
  kill "$bus_pid" 2>/dev/null
}
trap 'end_side; exit 143' TERM INT
# The password makes the login keyring at the first start and unlocks it at the next.
printf 'kestrovale-side' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >>"$HOME/keyring.log" 2>&1 &
keyring_pid=$!
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
"$@" &
side_program=$!
status=0
wait "$side_program" || status=$?
side_program=""
end_side
exit $status
