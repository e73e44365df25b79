#!/usr/bin/env bash
# Builds a second tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs the native unit
# tests in it. Usage: tests/native/run-sanitized.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-asan}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DQUILLMARK_SANITIZE=ON \
  -DQUILLMARK_WEB_BUILD=OFF -DQUILLMARK_WERROR="${CI:+ON}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target quillmark_unit_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" -L unit --output-on-failure
