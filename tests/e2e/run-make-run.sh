#!/usr/bin/env bash
# `make run`'s script (tools/run-local.sh) under plain xvfb-run: no session bus and no keyring of the
# caller's, the program started through the script by WebKitWebDriver (tests/e2e/make-run/).
# The script's stand-in listens on the build's QUILLMARK_API_BASE port.
# Usage: tests/e2e/run-make-run.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
export QUILLMARK_BUILD_DIR=${1:-build}
if [ ! -x "$QUILLMARK_BUILD_DIR/quillmark" ]; then
  echo "$QUILLMARK_BUILD_DIR/quillmark is missing: run 'make build' first" >&2
  exit 1
fi
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
exec xvfb-run -a -s "-screen 0 1280x800x24" node --test --test-concurrency=1 tests/e2e/make-run/
