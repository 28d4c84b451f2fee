#!/usr/bin/env bash
# Runs a command on a virtual X server of its own and gives its exit status.
# Xvfb chooses a free display number itself and says which once it is ready,
# so runs in parallel, also from other checkouts on the same machine, never
# race for a number, and the command starts as soon as the server is there.
# usage: with_xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND...
set -u
screen=$1
shift
work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2> /dev/null
    wait "$xvfb" 2> /dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
# -noreset: a server resets when its last client leaves and drops whoever
# connects meanwhile, so a program that opens and closes connections one
# after another would now and then find no display.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
# The number arrives when the server is ready; end of file means it failed.
if ! read -r number < "$work/display" || [ -z "$number" ]; then
  echo "with_xvfb.sh: the virtual X server did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
# A private runtime folder: the libraries that look for a desktop session's
# sockets there find none, and say nothing about a missing folder.
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" DISPLAY=":$number" "$@"
