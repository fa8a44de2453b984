# A private X server for screenshot tests, sourced by their scripts: Xvfb on
# a free display (it picks the number itself) with openbox as the window
# manager, both stopped by their PIDs when the script ends.
#
#   source testing/x11_session.sh
#   start_x11_session "$work" 1600x1000   # exports DISPLAY
#   ASAN_OPTIONS="$x11_asan_options" my_program ...
#
# The caller owns "$work": its EXIT trap calls stop_x11_session, then removes
# the folder.

x11_xvfb_pid=""
x11_openbox_pid=""

# The program under test runs as "${x11_offline[@]}" program ...: in a network
# namespace of its own with only loopback up, where the system lets us make
# one (root, as in CI), so that nothing it does reaches out of the machine
# (a speech pack it would download, a manifest it would ask for). X still
# reaches the server through its socket in /tmp/.X11-unix.
x11_offline=()
if unshare --net true 2>/dev/null; then
  x11_offline=(unshare --net -- sh -c 'ip link set lo up 2>/dev/null; exec "$0" "$@"')
fi

stop_x11_session() {
  [[ -n "$x11_openbox_pid" ]] && kill "$x11_openbox_pid" 2>/dev/null || true
  [[ -n "$x11_xvfb_pid" ]] && kill "$x11_xvfb_pid" 2>/dev/null || true
  [[ -n "$x11_xvfb_pid" ]] && wait "$x11_xvfb_pid" 2>/dev/null || true
  x11_openbox_pid=""
  x11_xvfb_pid=""
}

# start_x11_session <work folder> <width>x<height>: a server and its
# manager, made again on a fresh display when a manager dies or does not
# name itself in time (under the load of the whole suite it now and then
# does neither), up to three times.
start_x11_session() {
  local attempt
  for attempt in 1 2 3; do
    start_x11_session_once "$@" && return 0
    stop_x11_session
    echo "the X session could not be started (attempt $attempt)"
  done
  return 1
}

start_x11_session_once() {
  local work=$1 size=$2
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  x11_xvfb_pid=$!
  for _ in $(seq 1 100); do
    [[ -s "$work/display" ]] && break
    sleep 0.1
  done
  local display
  display=":$(head -n1 "$work/display" 2>/dev/null)"
  [[ "$display" != ":" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=$display

  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  x11_openbox_pid=$!
  # The window manager is up once it names itself on the root window; under
  # the load of the whole suite that can take many seconds.
  local named=""
  for _ in $(seq 1 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { named=1; break; }
    kill -0 "$x11_openbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  # Without a manager a window takes any size it is asked for, and no key is
  # held: a test would fail later for a reason it cannot tell.
  if [[ -z "$named" ]]; then
    echo "the window manager did not start on $DISPLAY"
    cat "$work/openbox.log"
    return 1
  fi
  # A probe that is not seen managed in time only costs the wait: the
  # manager is up, and a test that needs its grabs still waits for them.
  wait_for_window_manager_to_manage "$work" || echo "the window manager has not managed a probe window yet on $DISPLAY"
}

# The manager names itself before it has read its key bindings and grabbed
# them: a window of its own is managed only from its event loop, after all
# of that, so a probe window that it marks as managed tells it is ready.
wait_for_window_manager_to_manage() {
  local work=$1 probe_pid title="kestrovale-window-manager-probe"
  xmessage -title "$title" -timeout 120 "probe" >"$work/probe.log" 2>&1 &
  probe_pid=$!
  local managed=""
  for _ in $(seq 1 100); do
    xprop -name "$title" WM_STATE 2>/dev/null | grep -q "window state" && { managed=1; break; }
    sleep 0.1
  done
  kill "$probe_pid" 2>/dev/null || true
  wait "$probe_pid" 2>/dev/null || true
  # Gone before the test looks for windows of its own.
  for _ in $(seq 1 100); do
    xprop -name "$title" WM_NAME >/dev/null 2>&1 || break
    sleep 0.1
  done
  [[ -n "$managed" ]]
}

# Under AddressSanitizer, strict string checks trip over libxkbcommon-x11,
# which hands strndup a keymap name that is not NUL-terminated (the read
# stays within the given length); the check stays on for our own code.
x11_asan_options=${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0
