#!/usr/bin/env bash
# `make run`: the stand-in service with demo data on loopback, then the program pointed at it
# (the build already took QUILLMARK_API_BASE from the Makefile). Demo account:
# demo@quillmark.app / quillmark-demo. The service stops when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
port=${FAKE_PORT:-8787}

node testing/fake-service/server.mjs --port "$port" --demo &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 50); do
  if curl -fsS "http://127.0.0.1:$port/api/v1/auth/config" >/dev/null 2>&1; then break; fi
  if ! kill -0 "$service_pid" 2>/dev/null; then
    echo "O serviço de teste não iniciou (porta $port ocupada?)." >&2
    exit 1
  fi
  sleep 0.1
done

"$build_dir/quillmark" "${@:2}"
