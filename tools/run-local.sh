#!/usr/bin/env bash
# `make run`: the stand-in service with demo data on loopback, then the program pointed at it
# (the build already took QUILLMARK_API_BASE from the Makefile). Demo account:
# demo@quillmark.app / quillmark-demo. The service stops when the program ends.
# The program keeps its session in the Secret Service; a session without one (a bare X session, a
# minimal desktop, Xvfb on a server) gets a private D-Bus session with a gnome-keyring of its own
# for this run (tools/private-keyring.sh), so the sign-in can store its session.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
port=${FAKE_PORT:-8787}

# Whether the session bus has a running Secret Service. Without a bus address or a user bus socket
# there is no session bus: asking anyway would let D-Bus autolaunch one.
has_secret_service() {
  local address=${DBUS_SESSION_BUS_ADDRESS:-}
  if [ -z "$address" ] && [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ]; then
    address="unix:path=$XDG_RUNTIME_DIR/bus"
  fi
  [ -n "$address" ] || return 1
  DBUS_SESSION_BUS_ADDRESS=$address timeout 5 dbus-send --session --print-reply --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q "boolean true"
}

keyring_dir=
cleanup() {
  kill "$service_pid" 2>/dev/null || true
  if [ -n "$keyring_dir" ]; then rm -rf "$keyring_dir"; fi
}

node testing/fake-service/server.mjs --port "$port" --demo &
service_pid=$!
trap cleanup EXIT

for _ in $(seq 1 50); do
  if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1; then break; fi
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "O serviço de teste não iniciou (porta $port ocupada?)." >&2
    exit 1
  fi
  sleep 0.1
done

if has_secret_service; then
  "$build_dir/quillmark" "${@:2}"
else
  keyring_dir=$(mktemp -d "${TMPDIR:-/tmp}/quillmark-keyring.XXXXXX")
  echo "Nenhum Secret Service nesta sessão: o programa roda numa sessão D-Bus própria, com um chaveiro" \
    "gnome-keyring desbloqueado só para esta execução (a sessão salva some quando o programa fecha)."
  bash tools/private-keyring.sh "$keyring_dir" quillmark-local "$build_dir/quillmark" "${@:2}"
fi
