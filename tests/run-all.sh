#!/usr/bin/env bash
# Runs every test tier and fails if any tier failed. Tiers that share no port, display or build run
# side by side in three lanes; each lane's output is kept in its own log and printed whole when the
# lane ends, so the report reads tier by tier.
#   native lane: unit → integration (Xvfb) → native end-to-end (service on QUILLMARK_API_BASE) → make run
#                without a keyring → update
#   web lane:    web unit → stand-in service → bench analysis → browser end-to-end (a page build of
#                its own, own port)
#   check lane:  web lint → (CI only) sanitizer build and run → fuzz build and run
# Usage: tests/run-all.sh BUILD_DIR
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# The browser tier serves a page built for its own service port, so it never meets the native
# tiers' service on QUILLMARK_API_BASE.
BROWSER_PORT=${BROWSER_PORT:-8797}
browser_dist="$build_dir/web-dist-browser"

tier() {
  local name=$1; shift
  echo "=== $name"
  local start=$SECONDS
  # Each tier's output also goes to a file of its own, so the final report can name what failed.
  if "$@" 2>&1 | tee "$results/$name.out"; then
    echo "passed" >"$results/$name"
  else
    echo "failed" >"$results/$name"
  fi
  echo "=== $name: $(cat "$results/$name") in $((SECONDS - start)) s"
}

browser_tier() {
  (cd web && QUILLMARK_API_BASE="http://127.0.0.1:$BROWSER_PORT" \
    npx vite build --logLevel warn --outDir "$(realpath -m "../$browser_dist")" --emptyOutDir) &&
    QUILLMARK_API_BASE="http://127.0.0.1:$BROWSER_PORT" QUILLMARK_WEB_DIST="$(realpath -m "$browser_dist")" \
      bash tests/e2e/run-browser.sh "$build_dir"
}

native_lane() {
  tier "native unit" ctest --test-dir "$build_dir" -L unit --output-on-failure
  tier "native integration" bash tests/native/run-integration.sh "$build_dir"
  tier "native e2e" bash tests/e2e/run-native.sh "$build_dir"
  # `make run`'s script under plain xvfb-run: no session bus, so a keyring of its own; the demo signs in.
  tier "make run" bash tests/e2e/run-native.sh "$build_dir" tests/e2e/make-run/
  # The self-updater's road in the real program, on a build of its own with a test key and authority.
  tier "native update" bash tests/e2e/run-update.sh "$build_dir"
}

web_lane() {
  tier "web unit" bash -c 'cd web && npx vitest run'
  tier "fake service" node --test testing/fake-service/tests/
  tier "bench analysis" node --test bench/lib/
  tier "browser e2e" browser_tier
}

# The page's lint always (seconds); the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz targets briefly, each a build of its own (CI, or when asked).
check_lane() {
  tier "web lint" bash -c 'cd web && npm run --silent lint'
  if [ -n "${CI:-}" ] || [ -n "${QUILLMARK_SANITIZE_TESTS:-}" ]; then
    tier "native unit (sanitizers)" bash tests/native/run-sanitized.sh "$build_dir-asan"
  fi
  if [ -n "${CI:-}" ]; then
    tier "native fuzz" bash tests/fuzz/run.sh "$build_dir-fuzz" 20
  fi
}

start=$SECONDS
native_lane >"$results/native.log" 2>&1 &
native_pid=$!
web_lane >"$results/web.log" 2>&1 &
web_pid=$!
check_lane >"$results/check.log" 2>&1 &
check_pid=$!

for lane in native web check; do
  pid_var="${lane}_pid"
  wait "${!pid_var}"
  cat "$results/$lane.log"
done

passed=()
failed=()
for file in "$results"/*; do
  case "$file" in *.log | *.out) continue ;; esac
  name=$(basename "$file")
  if [ "$(cat "$file")" = passed ]; then passed+=("$name"); else failed+=("$name"); fi
done

echo
echo "all tiers in $((SECONDS - start)) s"
echo "tiers: ${#passed[@]} passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  # The failing tests' own lines (node's TAP "not ok", gtest's "[  FAILED  ]", ctest's "Failed")
  # and gtest's assertion messages, repeated last so that the end of a long log says what broke.
  for name in "${failed[@]}"; do
    echo "failed tier: $name"
    grep -E '^ *not ok |\[  FAILED  \]|\*\*\*Failed|^ *error: |Error:' "$results/$name.out" | head -n 20 | sed 's/^/  /'
    # gtest's assertion messages: the file and line, then what was expected and what came.
    grep -E -A6 ': Failure$' "$results/$name.out" | head -n 16 | sed 's/^/  | /'
  done
  exit 1
fi
