#!/usr/bin/env bash
# Builds the in-process fuzz target for libFuzzer with clang, for fuzzing by
# hand beyond the seeded run of CI (tests/fuzz/fuzz.py).
# usage: tests/fuzz/build_libfuzzer.sh   then
#        cd "$(mktemp -d)" && HOME=$PWD ROOT/build-fuzz/zemlo_fuzz_libfuzzer -dict=ROOT/build-fuzz/zemlo.dict ROOT/build-fuzz/corpus
# Run it in an empty folder of its own: it is the fuzzed scripts' working folder.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DZEMLO_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link > /dev/null
cmake --build "$out" -j4 --target zemlo_registry zemlo_fuzz
# The interpreter's layer libraries, each before the layers it stands on, and
# what platform/ links.
layers=""
for layer in registry commands syscommands engine incw platform; do layers="$layers $out/libzemlo_$layer.a"; done
# The symbols whose calls go through the command filter and the watch on
# failures, as tests/fuzz.cmake names them.
symbol_of() { sed -n "s/^set($1 \\(.*\\))\$/\\1/p" "$root/tests/fuzz.cmake"; }
register=$(symbol_of ZEMLO_REGISTER_SYMBOL)
eval_symbol=$(symbol_of ZEMLO_EVAL_SYMBOL)
report=$(symbol_of ZEMLO_REPORT_SYMBOL)
held=$(symbol_of ZEMLO_HELD_SYMBOL)
# libFuzzer's runtime keeps its own operator new (FUZZ_KEEP_OPERATOR_NEW) and
# its own -rss_limit_mb; the input's limit still holds malloc and realloc.
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" -DFUZZ_KEEP_OPERATOR_NEW -DZEMLO_REGISTER_SYMBOL="\"$register\"" \
  -DZEMLO_EVAL_SYMBOL="\"$eval_symbol\"" -DZEMLO_REPORT_SYMBOL="\"$report\"" \
  -DZEMLO_HELD_SYMBOL="\"$held\"" \
  -Wl,--wrap="$register" -Wl,--wrap="$eval_symbol" -Wl,--wrap="$report" \
  -Wl,--wrap="$held" \
  -Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc \
  "$root/tests/fuzz/zemlo_fuzz.cpp" "$root/tests/fuzz/fuzz_sandbox.cpp" "$root/tests/fuzz/fuzz_failures.cpp" \
  "$root/tests/fuzz/fuzz_memory.cpp" $layers $(pkg-config --libs sdl2 SDL2_ttf) -lX11 -lpthread -ldl -lm \
  -o "$out/zemlo_fuzz_libfuzzer"
# The dictionary: the fixed words, then the command names the target's
# interpreter holds (the withheld ones are not among them).
{
  cat "$root/tests/fuzz/zemlo.dict"
  "$out/bin/zemlo_fuzz" --commands | sed 's/\\/\\x5c/g; s/"/\\x22/g; s/.*/"&"/'
} > "$out/zemlo.dict"
# A seed corpus: the kept corpus, and every script test once per routine.
mkdir -p "$out/corpus"
cp "$root"/tests/fuzz/corpus/* "$out/corpus/"
i=0
for f in $(find "$root/tests/scripts" -name '*.zem'); do
  for mode in 0 1 2 3 4 5 6; do
    { printf "\\x3$mode"; cat "$f"; } > "$out/corpus/seed-$i-$mode"
  done
  i=$((i + 1))
done
