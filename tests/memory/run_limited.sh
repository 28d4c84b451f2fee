#!/usr/bin/env bash
# Runs a script test with the memory the process may take held to about
# 2 GiB: by the address-space limit, or under the address sanitizer (which
# cannot run under one) by its largest allocation.
# usage: run_limited.sh SANITIZED ZEMLO SCRIPT.zem
set -u
here=$(dirname "$0")
if [ "$1" = ON ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}allocator_may_return_null=1:max_allocation_size_mb=1024"
else
  ulimit -v 2200000
fi
exec bash "$here/../run_script_test.sh" "$2" "$3"
