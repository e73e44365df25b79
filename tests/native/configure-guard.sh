#!/usr/bin/env bash
# A build folder keeps the addresses it was configured for: the configure says which service
# address and feed it bakes in, and a later configure that would bake in others stops with the
# reason instead of silently keeping the old ones.
# Usage: tests/native/configure-guard.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

configure() {  # env assignments..., then the log file
  local log=$1; shift
  env -u QUILLMARK_API_BASE -u QUILLMARK_UPDATE_FEED "$@" \
    cmake -S "$source_dir" -B "$scratch/build" -DQUILLMARK_TESTS=OFF -DQUILLMARK_WEB_BUILD=OFF >"$log" 2>&1
}

stand_in=(QUILLMARK_API_BASE=http://127.0.0.1:9 QUILLMARK_UPDATE_FEED=https://127.0.0.1:9/api/desktop-updates)
configure "$scratch/first.log" "${stand_in[@]}" || { cat "$scratch/first.log"; fail "the first configure failed"; }
grep -q "bakes in the service address http://127.0.0.1:9 and the update feed https://127.0.0.1:9/api/desktop-updates" \
  "$scratch/first.log" || fail "the configure did not say what it bakes in"
grep -q "not for release" "$scratch/first.log" || fail "loopback addresses were not called out"

# The same folder without the stand-in's settings would be a release build with loopback inside.
if configure "$scratch/second.log"; then fail "a folder configured for the stand-in was reused for the product's address"; fi
grep -q "QUILLMARK_API_BASE=http://127.0.0.1:9, and this configure" "$scratch/second.log" || {
  cat "$scratch/second.log"; fail "the refusal does not say why"; }

# Asking again for what it was configured for is fine.
configure "$scratch/third.log" "${stand_in[@]}" || { cat "$scratch/third.log"; fail "the same settings were refused"; }
echo "ok"
