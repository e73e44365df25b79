#!/usr/bin/env bash
# Builds every fuzz target (tests/fuzz/*_fuzz.cpp) with clang and libFuzzer and runs each one
# briefly, seeded from tests/fuzz/seeds/<name without _fuzz>.
# Usage: tests/fuzz/run.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build-fuzz}
seconds=${2:-20}

env -u QUILLMARK_API_BASE -u QUILLMARK_UPDATE_FEED \
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLMARK_FUZZ=ON -DQUILLMARK_TESTS=OFF -DQUILLMARK_WEB_BUILD=OFF >/dev/null
targets=()
for source in tests/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
jobs=${JOBS:-$(nproc)}
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  corpus="$build_dir/fuzz-corpus/$target"
  mkdir -p "$corpus"
  cp -n tests/fuzz/seeds/"${target%_fuzz}"/* "$corpus"/ 2>/dev/null || true
  echo "=== $target (${seconds}s)"
  if ! "$build_dir/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build_dir/$target-" "$corpus"; then
    echo "$target found a failing input (see $build_dir/$target-*)" >&2
    status=1
  fi
done
exit $status
