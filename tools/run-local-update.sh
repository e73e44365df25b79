#!/usr/bin/env bash
# `make run-update`: the self-updater's road on this machine. The update test build (the real
# program with a test key and a test certificate authority, tools/update-test-build.sh), the
# stand-in service with demo data, and the HTTPS stand-in feed offering a signed 1.0.12 whose
# "installer" is a small script that prints how it was started. Choose "Atualizar para v1.0.12" in
# the footer: the program verifies the package, starts it with --passive and its own arguments, and
# ends; the script then withdraws the offer and starts the program again, as a real installer would
# relaunch the new version ("Buscar atualização" then answers that it is current).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
port=${FAKE_PORT:-8787}
update_build=$(bash tools/update-test-build.sh "$build_dir")
keys=$update_build/update-keys
feed_address=$(sed -n 's/^QUILLMARK_UPDATE_FEED:STRING=//p' "$update_build/CMakeCache.txt")
feed_origin=${feed_address%/api/desktop-updates}
feed_port=${feed_origin##*:}

work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The stand-in installer, signed as the release: its trusted comment names the version.
installer=$work/quillmark-1.0.12-installer
marker=$work/installer-arguments.txt
cat >"$installer" <<EOF
#!/bin/sh
printf '%s\\n' "\$@" > '$marker'
EOF
chmod 755 "$installer"
minisign -S -s "$keys/minisign.key" -m "$installer" -x "$installer.minisig" \
  -t "timestamp:$(date +%s) file:$(basename "$installer") version:1.0.12" >/dev/null

node testing/fake-service/server.mjs --port "$port" --demo &
pids+=($!)
node testing/fake-service/update-feed.mjs --port "$feed_port" --cert "$keys/feed.pem" --key "$keys/feed.key" \
  --offer 1.0.12 "$installer" "$installer.minisig" &
pids+=($!)
for _ in $(seq 1 50); do
  if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1 &&
     curl -fsS --cacert "$keys/ca.pem" "$feed_address" >/dev/null 2>&1; then break; fi
  for pid in "${pids[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "O serviço de teste ou o canal de atualização não iniciou (porta $port ou $feed_port ocupada?)." >&2
      exit 1
    fi
  done
  sleep 0.1
done

"$update_build/quillmark" "${@:2}" || exit
for _ in $(seq 1 50); do [ -f "$marker" ] && break; sleep 0.1; done
if [ -f "$marker" ]; then
  echo "O instalador de teste foi iniciado com: $(tr '\n' ' ' <"$marker")"
  curl -fsS --cacert "$keys/ca.pem" -X POST -d '{}' "$feed_origin/__control/release" >/dev/null
  "$update_build/quillmark" "${@:2}"
fi
