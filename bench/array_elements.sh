#!/usr/bin/env bash
# Writes and reads N elements a(k0) .. a(kN-1) and prints the time per run,
# so the cost per element at 10 and at 500,000 elements can be compared.
# usage: bench/array_elements.sh path/to/zemlo [N ...]
set -euo pipefail
zemlo=${1:?path to the zemlo runner}
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10 1000 100000 500000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${counts[@]}"; do
  cat > "$work/run.zem" <<ZEM
set i 0
while {< \$i $n} { set a(k\$i) \$i; incr i }
set i 0
while {< \$i $n} { set s \$a(k\$i); incr i }
ZEM
  start=$(date +%s.%N)
  "$zemlo" "$work/run.zem" > /dev/null
  end=$(date +%s.%N)
  awk -v n="$n" -v s="$start" -v e="$end" \
    'BEGIN { t = e - s; printf "%8d elements: %.3f s (%.2f us per write and read)\n", n, t, t * 1e6 / n }'
done
