#!/usr/bin/env bash
# The credential-store integration tests against a real Secret Service, each phase in a private
# D-Bus session of its own with a throw-away home, so no desktop keyring is ever touched:
#   unlocked  gnome-keyring with a login keyring unlocked by a password on standard input
#   lockable  the same, for the test that locks the collection
#   absent    a bus with no Secret Service and no service activation
# Usage: tests/native/run-keyring.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=$(cd "${1:-build}" && pwd)
tests="$build_dir/quillmark_integration_tests"
if [ ! -x "$tests" ]; then
  echo "no integration test executable in $build_dir"
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

with_keyring() {  # phase, gtest filter
  local home="$scratch/$1"
  mkdir -p "$home/data" "$home/config" "$home/runtime"
  chmod 700 "$home/runtime"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
    QM_KEYRING="$1" bash tools/private-keyring.sh "$home" keyring-test-password "$tests" --gtest_filter="$2"
}

# A bus of its own that knows no services: nothing can be activated for org.freedesktop.secrets.
without_secret_service() {
  local config="$scratch/bare-bus.conf"
  cat > "$config" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$scratch</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  local info
  info=$(dbus-daemon --config-file="$config" --fork --print-address=1 --print-pid=1)
  local address pid
  address=$(echo "$info" | sed -n 1p)
  pid=$(echo "$info" | sed -n 2p)
  local status=0
  DBUS_SESSION_BUS_ADDRESS="$address" QM_KEYRING=absent "$tests" --gtest_filter='SecretStoreAbsent.*' || status=$?
  kill "$pid" 2>/dev/null || true
  return $status
}

status=0
with_keyring unlocked 'SecretStore.*' || status=1
with_keyring lockable 'SecretStoreLocked.*' || status=1
without_secret_service || status=1
exit $status
