#!/usr/bin/env bash
# Native end-to-end tier: the real executable, started by WebKitWebDriver in automation mode on a
# virtual X display; each scenario gets a private D-Bus session with gnome-keyring and a
# notification listener (tests/e2e/native/desktop.mjs).
# Usage: tests/e2e/run-native.sh BUILD_DIR [TEST_DIR]   (TEST_DIR: tests/e2e/native/ unless given;
# tests/e2e/make-run/ runs `make run`'s script the same way)
set -euo pipefail
cd "$(dirname "$0")/../.."
export QUILLMARK_BUILD_DIR=${1:-build}
if [ ! -x "$QUILLMARK_BUILD_DIR/quillmark" ]; then
  echo "$QUILLMARK_BUILD_DIR/quillmark is missing: run 'make build' first" >&2
  exit 1
fi
# Nothing of the caller's desktop session may leak in.
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
exec xvfb-run -a -s "-screen 0 1920x1080x24" node --test --test-concurrency=1 "${2:-tests/e2e/native/}"
