#!/usr/bin/env bash
# Builds the in-process fuzz target with clang (kept by hand, not run by CI).
# usage: tests/fuzz/build_libfuzzer.sh   then   build-fuzz/zemlo_fuzz CORPUS_DIR
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DZEMLO_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$out" -j4 --target zemlo_core
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "$root/tests/fuzz/zemlo_fuzz.cpp" "$out/libzemlo_core.a" -lpthread -ldl -lm \
  -o "$out/zemlo_fuzz"
# A seed corpus: every script test, once per routine.
mkdir -p "$out/corpus"
i=0
for f in $(find "$root/tests/scripts" -name '*.zem'); do
  for mode in 0 1 2 3 4 5 6; do
    { printf "\\x3$mode"; cat "$f"; } > "$out/corpus/seed-$i-$mode"
  done
  i=$((i + 1))
done
# The same target with a plain main, over the optimised build, for timing.
if [ -f "$root/build/libzemlo_core.a" ]; then
  g++ -std=c++17 -O2 -g -DZEMLO_FUZZ_MAIN -I"$root" "$root/tests/fuzz/zemlo_fuzz.cpp" \
    "$root/build/libzemlo_core.a" -lpthread -ldl -lm -o "$out/zemlo_replay"
fi
