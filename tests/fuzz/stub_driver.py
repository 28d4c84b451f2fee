#!/usr/bin/env python3
"""Stands in for zemlo_fuzz in harness_test.py: inputs say how they end.
CRASH ends the program by a signal, LOOP as the patience does (status 3),
LEAK at the next look for leaks (status 4; 23, as the leak checker, when run
on its own), FATAL as an internal fatal exit, PASSED as the watch on
failures does (status 5), OVERRUN as the memory limit outside scripts
(status 6). Anything else is clean."""
import os
import signal
import sys

# As the harness's (fuzz.py) unless the test sets another.
LEAK_CHECK_EVERY = int(os.environ.get("STUB_LEAK_CHECK_EVERY", "100"))


def main():
    if sys.argv[1] == "--commands":
        print("puts\nset")
        return 0
    with open(sys.argv[2]) as f:
        files = f.read().split()
    status, leaked = sys.argv[3], False
    for i, path in enumerate(files):
        with open(status, "w") as f:
            f.write("%d\n" % i)
        with open(path, "rb") as f:
            data = f.read()
        if b"CRASH" in data:
            os.kill(os.getpid(), signal.SIGSEGV)
        if b"LOOP" in data:
            return 3
        if b"FATAL" in data:
            print("FATAL: stand-in fault")
            return 1
        if b"PASSED" in data:
            sys.stderr.write("zemlo_fuzz: failure passed as success: 'x' reported \"x\"\n")
            return 5
        if b"OVERRUN" in data:
            return 6
        leaked = leaked or b"LEAK" in data
        if leaked and ((i + 1) % LEAK_CHECK_EVERY == 0 or i + 1 == len(files)):
            return 23 if len(files) == 1 else 4
    return 0


if __name__ == "__main__":
    sys.exit(main())
