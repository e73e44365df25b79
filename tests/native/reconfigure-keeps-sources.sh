#!/usr/bin/env bash
# Configuring a build folder again rewrites none of the sources it generated: a rewritten file is
# newer than its objects, so every `make run` would recompile it and relink the program.
# Usage: tests/native/reconfigure-keeps-sources.sh SOURCE_DIR
set -uo pipefail
source_dir=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

configure() {  # the log file
  QUILLMARK_API_BASE=http://127.0.0.1:9 QUILLMARK_UPDATE_FEED=https://127.0.0.1:9/api/desktop-updates \
    cmake -S "$source_dir" -B "$scratch/build" -DQUILLMARK_TESTS=OFF -DQUILLMARK_WEB_BUILD=OFF >"$1" 2>&1 ||
    { cat "$1"; fail "the configure failed"; }
}

# Every file under the folder but CMake's own records, with its modification time.
written() {
  (cd "$scratch/build" && find . -type f ! -path './CMakeFiles/*' ! -name 'CMakeCache.txt' ! -name '*.cmake' \
    ! -name 'Makefile' ! -name 'compile_commands.json' -printf '%p %T@\n' | sort)
}

configure "$scratch/first.log"
before=$(written)
[ -n "$before" ] || fail "the configure wrote no sources to compare"
configure "$scratch/second.log"
after=$(written)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") >&2
  fail "the second configure rewrote files the build compiles"
fi
echo "ok"
