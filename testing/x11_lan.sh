# A private LAN for tests that run the real program beside another
# program that must reach it, sourced by them (after x11_app.sh):
#
#   x11_lan_tools=(avahi-daemon)   # beyond the ones every such test needs
#   enter_private_lan "$self" "$@"
#
# The first call starts the script again in a network and mount namespace
# of its own and never returns; inside, it brings up loopback and a veth
# pair that gives the programs the LAN address 10.77.0.1 (a call hands the
# callee an invite, which needs one), and gives the X server a socket
# folder of this mount namespace only: a server here finds no other one's
# abstract socket, takes the first display number and would replace the
# socket file of a server of the machine's namespace. Ends the script with
# 77 (skipped) where no namespace, veth pair or tool can be had.
enter_private_lan() {
  local script=$1 tool
  shift
  if [[ -z "${KESTROVALE_PRIVATE_LAN:-}" ]]; then
    for tool in unshare ip dbus-daemon gnome-keyring-daemon "${x11_lan_tools[@]}"; do
      command -v "$tool" >/dev/null || { echo "SKIPPED: no $tool on this machine"; exit 77; }
    done
    unshare --net --mount true 2>/dev/null || { echo "SKIPPED: no network namespace can be made here"; exit 77; }
    export KESTROVALE_PRIVATE_LAN=1
    exec unshare --net --mount -- "$script" "$@"
  fi
  ip link set lo up
  mount -t tmpfs tmpfs /tmp/.X11-unix
  if ! ip link add lan0 type veth peer name lan1 2>/dev/null; then
    echo "SKIPPED: no veth pair can be made here"
    exit 77
  fi
  # The LAN is IPv4 only, as its mDNS daemon is: a link-local IPv6 address
  # still on its duplicate check under load would be found and dialled in
  # vain.
  local link
  for link in lan0 lan1; do
    echo 1 >"/proc/sys/net/ipv6/conf/$link/disable_ipv6" 2>/dev/null || true
  done
  ip addr add 10.77.0.1/24 dev lan0
  ip link set lan0 up
  ip link set lan1 up
}
x11_lan_tools=()
