#!/usr/bin/env bash
# The self-updater's road in the real program: a build of the executable that trusts a test signing
# key and a test certificate authority (both made here with minisign and openssl, kept in the build
# folder), then the scenarios of tests/e2e/native/update.test.mjs under Xvfb against the HTTPS
# stand-in feed (testing/fake-service/update-feed.mjs) and the fake service.
# The product build is untouched: it keeps the release key and the system's certificates.
# Usage: tests/e2e/run-update.sh BUILD_DIR   (the main build; its web-dist is packed as it stands)
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)
main_build=${1:-build}
# The build's settings (service address, feed address) come from the environment, as for make build.
update_build=$(bash tools/update-test-build.sh "$main_build")

export QUILLMARK_BUILD_DIR=$main_build
export QUILLMARK_UPDATE_E2E_DIR=$update_build
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
exec xvfb-run -a -s "-screen 0 1920x1080x24" node --test --test-concurrency=1 "$repo/tests/e2e/native/update.test.mjs"
