#!/usr/bin/env bash
# The benchmarks (`make bench`): builds the build's bench targets (the bare WebKitGTK programs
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
echo "[bench] building the bare WebKitGTK programs and the asset-serving program" >&2
cmake --build "$BUILD_DIR" --target bare_webkit bare_document asset_serving

# BENCH_PARTS (comma-separated from web, startup, bridge, driven; all by default) runs only those.
web_benches() {
# The study kit at scale, in the web's own test environment.
echo "[bench] the study kit: 200 formulas, 100 KB of text, a 300-concept graph, a 12-function plot" >&2
(cd web && npx vitest bench --run src/study/kit/)
echo "[bench] the lesson overlay: 200 formulas, 12 figures and 40 questions, read, answered, corrected" >&2
(cd web && npx vitest bench --run src/study/LessonOverlay.bench.tsx)
echo "[bench] the study page: 50 tracks, 200 sources, 30 lessons of history, first render and a track switch" >&2
(cd web && npx vitest bench --run src/study/StudyPage.bench.tsx)
echo "[bench] the board: 500 cards, first render and a drag to another column" >&2
(cd web && npx vitest bench --run src/workspace/board.bench.tsx)
echo "[bench] the paper review: 200 papers, a detail of 60 sections and 40 prerequisites" >&2
(cd web && npx vitest bench --run src/papers/papers.bench.tsx)
echo "[bench] the inventory and the notes: 2,000 items (filters, select all, 20 batches) and 1,000 notes" >&2
(cd web && npx vitest bench --run src/game/inventoryNotes.bench.tsx)
echo "[bench] handwriting: 2,000 ink strokes through the outline" >&2
(cd web && npx vite-node ../bench/ink_outline.ts)
echo "[bench] the paper stage: 40 pages turned; 400 blocks and 2,000 marks while drawing" >&2
(cd web && npx vite-node ../bench/paper_stage.tsx)
echo "[bench] the paper studio: a lecture of 300 steps, 300 zooms 50 deep, 80 prerequisites" >&2
(cd web && npx vite-node ../bench/paper_studio.tsx)
echo "[bench] the study kit against hostile text: one line of unclosed openers, 100 KB to 1 MB" >&2
(cd web && NODE_OPTIONS=--expose-gc npx vite-node ../bench/hostile_text.tsx "$OUT/hostile_text.json")
echo "[bench] long service texts in Chromium: a 10 MB text per page, three hostile lesson shapes" >&2
node bench/long_texts.mjs "$OUT/long_texts.json" >&2 || echo "[bench] long service texts: not measured (the browser tier's page is built?)" >&2
}
if [ -z "${BENCH_PARTS:-}" ] || [[ ",$BENCH_PARTS," == *",web,"* ]]; then web_benches; fi

# Nothing of the caller's desktop session may leak in: own display, own bus, own keyring.
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
if [ -n "${BENCH_DISPLAY:-}" ]; then display=(-n "${BENCH_DISPLAY#:}"); else display=(-a); fi
exec xvfb-run "${display[@]}" -s "-screen 0 1920x1080x24" dbus-run-session -- \
  node bench/bench.mjs --build "$BUILD_DIR" --bare "$OUT/bare_webkit" --document "$OUT/bare_document" \
  --assets "$OUT/asset_serving" --hostile "$OUT/hostile_text.json" --long-texts "$OUT/long_texts.json" \
  --results "$OUT/results.json"
