#!/usr/bin/env bash
# Native integration tests: the real GTK/WebKit backend on a virtual X display, inside a private
# D-Bus session (the Secret Service and notification tests need a bus).
# Usage: tests/native/run-integration.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
if ! ctest --test-dir "$build_dir" -N -L integration | grep -q "Total Tests: [1-9]"; then
  echo "no integration tests"
  exit 0
fi
export WEBKIT_DISABLE_COMPOSITING_MODE=1
export LIBGL_ALWAYS_SOFTWARE=1
export NO_AT_BRIDGE=1
# The credential store against a real Secret Service, in private sessions of its own.
keyring_status=0
bash tests/native/run-keyring.sh "$build_dir" || keyring_status=$?
dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build_dir" -L integration --output-on-failure --timeout 120
exit $keyring_status
