#!/usr/bin/env bash
# Browser end-to-end tier: the built page (web-dist) in Debian's Chromium under the host's content
# security policy, against the fake service, with the host's relay scripted.
# Usage: tests/e2e/run-browser.sh [BUILD_DIR]   (the build dir is unused: web-dist is the input)
set -euo pipefail
cd "$(dirname "$0")/../.."
# The page under test: web-dist, or the copy QUILLMARK_WEB_DIST names (built for another service port).
dist=${QUILLMARK_WEB_DIST:-web-dist}
if [ ! -f "$dist/index.html" ]; then
  echo "$dist/index.html is missing: run 'make build' first" >&2
  exit 1
fi
exec node --test --test-concurrency=1 tests/e2e/browser/
