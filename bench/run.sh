#!/usr/bin/env bash
# The benchmarks (`make bench`): builds the build's two bench targets (the bare WebKitGTK program
# and the asset-serving program, linked with the build's own libraries and table), then runs
# bench/bench.mjs on a virtual X display in a private D-Bus session and prints one table. Never
# part of `make test`.
# Usage: bench/run.sh BUILD_DIR        (BENCH_RUNS=30 launches each, BENCH_CALLS=10000 round trips)
# BENCH_DISPLAY=:N runs the virtual display as number N (default: the first free one). The stand-in
# service answers where the build looks for it (its QUILLMARK_API_BASE).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(realpath "${1:-build}")
if [ ! -x "$BUILD_DIR/quillmark" ]; then
  echo "$BUILD_DIR/quillmark is missing: run 'make build' first" >&2
  exit 1
fi
OUT="$BUILD_DIR/bench"
echo "[bench] building the bare WebKitGTK program and the asset-serving program" >&2
cmake --build "$BUILD_DIR" --target bare_webkit asset_serving

# The study kit at scale, in the web's own test environment.
echo "[bench] the study kit: 200 formulas, 100 KB of text, a 300-concept graph, a 12-function plot" >&2
(cd web && npx vitest bench --run src/study/kit/)
echo "[bench] the board: 500 cards, first render and a drag to another column" >&2
(cd web && npx vitest bench --run src/workspace/board.bench.tsx)
echo "[bench] handwriting: 2,000 ink strokes through the outline" >&2
(cd web && npx vite-node ../bench/ink_outline.ts)

# Nothing of the caller's desktop session may leak in: own display, own bus, own keyring.
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
if [ -n "${BENCH_DISPLAY:-}" ]; then display=(-n "${BENCH_DISPLAY#:}"); else display=(-a); fi
exec xvfb-run "${display[@]}" -s "-screen 0 1920x1080x24" dbus-run-session -- \
  node bench/bench.mjs --build "$BUILD_DIR" --bare "$OUT/bare_webkit" --assets "$OUT/asset_serving" \
  --results "$OUT/results.json"
