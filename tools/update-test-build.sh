#!/usr/bin/env bash
# Makes the update test build: the real executable with a test minisign key and a test certificate
# authority compiled in (through the QUILLMARK_UPDATE_PUBKEY and QUILLMARK_UPDATE_CA_BUNDLE cache
# variables), and the feed's certificate for this run. The key pair and the authority are made once
# per build folder (update-keys/); the product build is untouched.
# Usage: tools/update-test-build.sh MAIN_BUILD_DIR   prints the update build folder on standard output
# (MAIN_BUILD_DIR-update-e2e unless QUILLMARK_UPDATE_BUILD_DIR names another).
set -euo pipefail
cd "$(dirname "$0")/.."
main_build=${1:-build}
update_build=${QUILLMARK_UPDATE_BUILD_DIR:-$main_build-update-e2e}
update_build=$(realpath -m "$update_build")

if [ ! -f web-dist/index.html ]; then
  echo "web-dist is missing: run 'make build' first" >&2
  exit 1
fi
# The page in web-dist calls the service address it was built with: build the host for the same one.
if [ -z "${QUILLMARK_API_BASE:-}" ] && [ -f "$main_build/CMakeCache.txt" ]; then
  QUILLMARK_API_BASE=$(sed -n 's/^QUILLMARK_API_BASE:STRING=//p' "$main_build/CMakeCache.txt")
fi
export QUILLMARK_API_BASE=${QUILLMARK_API_BASE:-http://127.0.0.1:8787}
export QUILLMARK_UPDATE_FEED=${QUILLMARK_UPDATE_FEED:-https://127.0.0.1:8788/api/desktop-updates}
if ! [[ $QUILLMARK_UPDATE_FEED =~ ^https://127\.0\.0\.1:[0-9]+/ ]]; then
  echo "the test feed must be https://127.0.0.1:<port>/...: $QUILLMARK_UPDATE_FEED" >&2
  exit 1
fi

keys=$update_build/update-keys
mkdir -p "$keys"
# The signing key pair (no password) and the authority that vouches for the feed's certificate;
# both are compiled into this build only, so they are made once per build folder.
if [ ! -f "$keys/minisign.pub" ] || [ ! -f "$keys/minisign.key" ]; then
  rm -f "$keys/minisign.pub" "$keys/minisign.key"
  minisign -G -W -p "$keys/minisign.pub" -s "$keys/minisign.key" >/dev/null
fi
if [ ! -f "$keys/ca.pem" ] || [ ! -f "$keys/ca.key" ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
    -subj "/CN=Quillmark update test authority" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -keyout "$keys/ca.key" -out "$keys/ca.pem" 2>/dev/null
fi
# The feed's own certificate, new for every run, for the loopback address only.
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
  -keyout "$keys/feed.key" -out "$keys/feed.csr" 2>/dev/null
openssl x509 -req -in "$keys/feed.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -days 2 -out "$keys/feed.pem" 2>/dev/null \
  -extfile <(printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=critical,CA:FALSE\nextendedKeyUsage=serverAuth\n')

# Only the executable: the page is web-dist as the main build left it, and no tests are built here.
echo "building the update test program in $update_build" >&2
log=$update_build/build.log
if ! { cmake -S . -B "$update_build" -DCMAKE_BUILD_TYPE=Release -DQUILLMARK_WERROR="${CI:+ON}" \
         -DQUILLMARK_TESTS=OFF -DQUILLMARK_WEB_BUILD=OFF \
         -DQUILLMARK_UPDATE_PUBKEY="$(base64 -w0 "$keys/minisign.pub")" \
         -DQUILLMARK_UPDATE_CA_BUNDLE="$keys/ca.pem" &&
       cmake --build "$update_build" --target quillmark -j "${JOBS:-$(nproc)}"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "the update test build failed (whole log: $log)" >&2
  exit 1
fi

echo "$update_build"
