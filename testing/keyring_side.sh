#!/usr/bin/env bash
# One computer of a test that runs several side by side, as the prefix of
# its program: its host name ($SIDE_HOSTNAME, when set; the caller gives
# it a UTS namespace of its own), a session bus and a keyring of its own,
# then the program (the arguments), ended with it.
#   unshare --uts -- testing/keyring_side.sh my_program ...
# The keyring lives under $HOME, so a program started again with the same
# home finds what it stored there.
set -uo pipefail
if [[ -z "${SIDE_BUS:-}" ]]; then
  [[ -n "${SIDE_HOSTNAME:-}" ]] && hostname "$SIDE_HOSTNAME"
  export SIDE_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
# The password makes the login keyring at the first start and unlocks it at the next.
printf 'kestrovale-side' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >>"$HOME/keyring.log" 2>&1 &
keyring_pid=$!
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true' && break
  sleep 0.1
done
unset SIDE_BUS SIDE_HOSTNAME
"$@" &
side_program=$!
trap 'kill "$side_program" 2>/dev/null || true' TERM INT
status=0
wait "$side_program" || status=$?
# A TERM stops the first wait; the program's own end is what counts.
if kill -0 "$side_program" 2>/dev/null; then
  wait "$side_program" || status=$?
fi
kill "$keyring_pid" 2>/dev/null || true
wait "$keyring_pid" 2>/dev/null || true
exit $status
