#!/usr/bin/env bash
# Installs, builds twice (normal and with sanitizers) and runs every test in both.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_DEPS:-}" != 1 ]; then scripts/install-deps.sh; fi
jobs=$(nproc)

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 120)
}

echo "=== normal build ==="
run_build build
echo "=== sanitizer build (address, undefined) ==="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DZEMLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
