#!/usr/bin/env bash
# The private X session starts again on a fresh display when its window
# manager dies at start: a manager that dies once still gives a session
# with a manager, and one that always dies ends in a failure after three
# attempts instead of a session without one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
source "$here/x11_session.sh"
trap 'stop_x11_session; rm -rf "$work"' EXIT

real_openbox=$(command -v openbox)
mkdir -p "$work/bin"
# openbox that dies at its first <n> starts, then is the real one.
cat >"$work/bin/openbox" <<SHIM
#!/usr/bin/env bash
count=\$(cat "$work/starts" 2>/dev/null || echo 0)
echo \$((count + 1)) >"$work/starts"
(( count < \$(cat "$work/deaths") )) && { echo "dying at start"; exit 1; }
exec "$real_openbox" "\$@"
SHIM
chmod +x "$work/bin/openbox"
PATH="$work/bin:$PATH"

echo 1 >"$work/deaths"
start_x11_session "$work" 640x480 || { echo "FAILED: one death at start gave no session"; exit 1; }
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "FAILED: the session has no manager"; exit 1; }
[[ $(cat "$work/starts") == 2 ]] || { echo "FAILED: the manager started $(cat "$work/starts") times, not twice"; exit 1; }
stop_x11_session

echo 0 >"$work/starts"
echo 9 >"$work/deaths"
if start_x11_session "$work" 640x480; then
  echo "FAILED: a manager that always dies gave a session"
  exit 1
fi
[[ $(cat "$work/starts") == 3 ]] || { echo "FAILED: $(cat "$work/starts") attempts, not three"; exit 1; }
echo "the session starts again after a manager's death, three times at most"
