#!/usr/bin/env bash
# Runs a command in a private D-Bus session bus whose Secret Service is a gnome-keyring of its own:
# a login keyring in STATE_DIR, created (or opened) and unlocked with PASSWORD. The keyring daemon
# keeps its files under STATE_DIR; the command keeps the caller's environment but for the bus.
# The daemon ends with the bus, when the command ends.
# Usage: tools/private-keyring.sh STATE_DIR PASSWORD COMMAND [ARG...]
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "usage: $0 STATE_DIR PASSWORD COMMAND [ARG...]" >&2
  exit 2
fi
state=$(mkdir -p "$1" && cd "$1" && pwd)
password=$2
shift 2
mkdir -p "$state/data" "$state/config" "$state/runtime"
chmod 700 "$state/runtime"
unset GNOME_KEYRING_CONTROL
export QM_PRIVATE_KEYRING_STATE=$state QM_PRIVATE_KEYRING_PASSWORD=$password
exec dbus-run-session -- bash -c '
  set -euo pipefail
  state=$QM_PRIVATE_KEYRING_STATE
  printf %s "$QM_PRIVATE_KEYRING_PASSWORD" |
    HOME="$state" XDG_DATA_HOME="$state/data" XDG_CONFIG_HOME="$state/config" XDG_RUNTIME_DIR="$state/runtime" \
      gnome-keyring-daemon --unlock --components=secrets >/dev/null
  unset QM_PRIVATE_KEYRING_STATE QM_PRIVATE_KEYRING_PASSWORD
  # The daemon answers on the bus before the command may use it.
  for _ in $(seq 1 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      exec "$@"
    fi
    sleep 0.05
  done
  echo "gnome-keyring did not offer the Secret Service on the private bus" >&2
  exit 1' private-keyring "$@"
