#!/usr/bin/env bash
# Installs, builds three times (normal; with sanitizers; with sanitizers on the
# normal build's paths), runs the tests in each and then fuzzes both
# sanitizer builds over a fixed number of seeded inputs.
# The normal build runs every test. The sanitizer builds leave out the tests
# labelled `once` (pictures, packaging, checks of the sources, the fuzz
# harness against its stand-in), which they could only repeat, and the
# fast-path build also those labelled `host` (the host program, windows,
# dialogs and terminals), which take none of the interpreter's shortcuts and
# run under the sanitizers in the checking build.
# FUZZ_RUNS and FUZZ_SEED change the fuzzing (the defaults are what CI runs);
# JOBS caps the parallel jobs (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${SKIP_DEPS:-}" != 1 ]; then scripts/install-deps.sh; fi
jobs=${JOBS:-$(nproc)}

# The time-out only ends a test that would never end (the tests that need
# longer set their own): a sanitizer build on a busy two-processor machine is slow.
run_build() {
  local dir=$1 leave_out=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 ${leave_out:+-LE "$leave_out"})
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "=== normal build ==="
run_build build ""
echo "=== sanitizer build (address, undefined) ==="
run_build build-asan '^once$' -DZEMLO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
# The sanitizer build above verifies every kept form against its text and so
# takes the general paths; this one takes the shortcuts the normal build takes.
echo "=== sanitizer build on the normal build's paths ==="
run_build build-fast '^(once|host)$' -DZEMLO_SANITIZE=ON -DZEMLO_FAST_PATHS=ON
echo "=== fuzzing (sanitizer builds) ==="
python3 tests/fuzz/fuzz.py --driver build-asan/bin/zemlo_fuzz -n "${FUZZ_RUNS:-20000}" -s "${FUZZ_SEED:-1}" \
  -j "$jobs" -o build-asan/fuzz-findings
python3 tests/fuzz/fuzz.py --driver build-fast/bin/zemlo_fuzz -n "${FUZZ_RUNS:-20000}" -s "${FUZZ_SEED:-1}" \
  -j "$jobs" -o build-fast/fuzz-findings
