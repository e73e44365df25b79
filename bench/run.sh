#!/usr/bin/env bash
# The benchmarks (`make bench`): builds the bare WebKitGTK program and the asset-serving program
# against the build's own libraries and table, then runs bench/bench.mjs on a virtual X display in
# a private D-Bus session and prints one table. Never part of `make test`.
# Usage: bench/run.sh BUILD_DIR        (BENCH_RUNS=15 launches each, BENCH_CALLS=10000 round trips)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath "${1:-build}")
if [ ! -x "$BUILD_DIR/quillmark" ]; then
  echo "$BUILD_DIR/quillmark is missing: run 'make build' first" >&2
  exit 1
fi
for lib in libshell_core.a libquillmark_host.a libquillmark_assets.a; do
  if [ ! -f "$BUILD_DIR/$lib" ]; then
    echo "$BUILD_DIR/$lib is missing: run 'make build' first" >&2
    exit 1
  fi
done

OUT="$BUILD_DIR/bench"
mkdir -p "$OUT"
echo "[bench] building the bare WebKitGTK program and the asset-serving program" >&2
# shellcheck disable=SC2046
gcc -O2 -Wall -Wextra -o "$OUT/bare_webkit" bench/bare_webkit.c $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)
# The asset-serving program links the build's table and shell library, so it measures what the
# executable carries; -O2 as the Release build.
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -Wall -Wextra -DASIO_STANDALONE -DASIO_NO_DEPRECATED \
  -Ishell/include -Isrc -I"$BUILD_DIR/generated" bench/asset_serving.cpp -o "$OUT/asset_serving" \
  "$BUILD_DIR/libquillmark_assets.a" "$BUILD_DIR/libquillmark_host.a" "$BUILD_DIR/libshell_core.a" \
  $(pkg-config --libs libsodium libbrotlienc libbrotlidec libcurl) -pthread

# The study kit at scale, in the web's own test environment.
echo "[bench] the study kit: 200 formulas, 100 KB of text, a 300-concept graph, a 12-function plot" >&2
(cd web && npx vitest bench --run src/study/kit/)

# Nothing of the caller's desktop session may leak in: own display, own bus, own keyring.
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  node bench/bench.mjs --build "$BUILD_DIR" --bare "$OUT/bare_webkit" --assets "$OUT/asset_serving" \
  --results "$OUT/results.json"
