#!/usr/bin/env bash
# Runs one script test: compares standard output byte for byte and the exit status.
# usage: run_script_test.sh ZEMLO SCRIPT.zem
set -u
zemlo=$1
script=$2
base=${script%.zem}
dir=$(dirname "$script")
expected_status=0
[ -f "$base.status" ] && expected_status=$(tr -d ' \r\n' < "$base.status")
args=()
if [ -f "$base.args" ]; then
  read -r -a args < "$base.args"
fi
input=/dev/null
[ -f "$base.in" ] && input="$base.in"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
actual="$work/stdout"
# The script runs in a copy of its folder, so that the files it reads are
# beside it and those it writes go neither into the source tree nor into the
# way of another run of the same test. The time-out only ends a run that
# would never end (below the tests' own, 300 s, so that what it printed is
# shown): a sanitizer build on a busy two-processor machine is slow.
cp -R "$dir" "$work/folder"
(cd "$work/folder" && timeout 240 "$zemlo" "$(basename "$script")" "${args[@]}" < "$input" > "$actual" 2> "$work/stderr")
status=$?

fail=0
if ! cmp -s "$base.out" "$actual"; then
  echo "standard output differs (expected vs actual, CR shown as ^M):"
  diff -u <(cat -A "$base.out") <(cat -A "$actual") | head -80
  fail=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  fail=1
fi
if [ $fail != 0 ] && [ -s "$work/stderr" ]; then
  echo "standard error:"; head -40 "$work/stderr"
fi
exit $fail
