# What the install tests share: a scratch folder removed at the end, and
# "ok"/"FAIL" lines counted in $failures (a failure shows the last output).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $1"; [ -f "$work/out" ] && head -20 "$work/out"; failures=$((failures + 1)); }
ok() { echo "ok   $1"; }
