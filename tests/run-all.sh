#!/usr/bin/env bash
# Runs every test tier in order and fails if any tier failed.
# Usage: tests/run-all.sh BUILD_DIR
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
failed=()
passed=()

tier() {
  local name=$1; shift
  echo "=== $name"
  if "$@"; then passed+=("$name"); else failed+=("$name"); fi
}

# 1. Native unit tests against the fake backend.
tier "native unit" ctest --test-dir "$build_dir" -L unit --output-on-failure

# 1b. The same unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (CI only: a second build).
if [ -n "${CI:-}" ] || [ -n "${QUILLMARK_SANITIZE_TESTS:-}" ]; then
  tier "native unit (sanitizers)" bash tests/native/run-sanitized.sh "$build_dir-asan"
fi

# 1c. The fuzz targets of the feed and signature readers, briefly (CI only: a clang build of its own).
if [ -n "${CI:-}" ]; then
  tier "native fuzz" bash tests/fuzz/run.sh "$build_dir-fuzz" 20
fi

# 2. Native integration tests with the real GTK/WebKit backend under Xvfb.
tier "native integration" bash tests/native/run-integration.sh "$build_dir"

# 3. Web unit and component tests.
tier "web unit" bash -c 'cd web && npx vitest run'

# 3b. The fake service's own tests (node:test).
tier "fake service" node --test testing/fake-service/tests/

# 4 and 5. End-to-end tiers, when present.
for script in tests/e2e/run-browser.sh tests/e2e/run-native.sh; do
  [ -f "$script" ] && tier "$(basename "$script" .sh)" bash "$script" "$build_dir"
done

# 5b. The self-updater's road in the real program, on a build of its own with a test key and authority.
tier "native update" bash tests/e2e/run-update.sh "$build_dir"

echo
echo "tiers: ${#passed[@]} passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed tier: %s\n' "${failed[@]}"
  exit 1
fi
