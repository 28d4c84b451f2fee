#!/usr/bin/env python3
"""The fuzz target's watch on failures (fuzz_failures.cpp) sees a failure
that passes as success and a code that is passed over, wherever they stand,
and leaves alone what eval does by right: checked with the driver's own
fuzz-probe command, whose failures do not depend on any command family.

usage: watch_test.py ZEMLO_FUZZ"""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fuzz  # noqa: E402

DRIVER = None
PASSED, CODE = "failure passed as success", "completion code passed over"
ENDING = "exit or stop passed over"

# (script, None when the watch stays quiet, else what its message starts
# with and a part of it that names where the failure went)
# A report followed by 0, and a code outside 0..8, no longer get past eval
# itself (the handler that reported fails, and every code ends its script), so
# the watch stays quiet on them; a refused allocation the handler hides is
# still the watch's to see.
CASES = [
    ("fuzz-probe report\nputs after", None, None),
    ("catch {fuzz-probe report}", None, None),
    ("if 1 {fuzz-probe report}\nputs after", None, None),
    ("set x [fuzz-probe report]\nputs $x", None, None),
    ("proc p {} {fuzz-probe report; return 1}\np", None, None),
    ("proc on_error {} {}\ncatch {fuzz-probe report}", None, None),
    ("fuzz-probe allocate 70368744177664\nputs after", PASSED, "an allocation of 70368744177664 bytes"),
    ("fuzz-probe code -1\nputs after", None, None),
    ("catch {fuzz-probe code 1}\nputs ok", None, None),
    ("foreach i {1 2} {fuzz-probe code 4; puts in}\nputs ok", None, None),
    ("set x [fuzz-probe code 3]\nset y [fuzz-probe code 2]\nputs ok", None, None),
    ("proc on_error {} {}\ncatch {error boom}\nputs [catch {nosuch}]", None, None),
    ("proc on_error {} {puts $::errorMsg}\ncatch {error boom}\nputs ok", None, None),
    ("fuzz-probe allocate 100\nputs ok", None, None),
    ("fuzz-probe twice {exit 3}", ENDING, "a script of 'fuzz-probe' ended with 5; it went on to a script"),
    ("fuzz-probe twice {stop}\nputs after", ENDING, "ended with 6"),
    ("fuzz-probe twice {puts x}\nputs ok", None, None),
    ("catch {exit 3}\ncatch {stop}\nputs ok", None, None),
    ("try {stop} catch {puts caught}\nputs ok", None, None),
]


class Watch(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as home:
            for script, headline, where in CASES:
                path = os.path.join(home, "input")
                with open(path, "wb") as f:
                    f.write(b"\x00" + script.encode())
                run = subprocess.run([DRIVER, "--with-probe", path], stdin=subprocess.DEVNULL, capture_output=True,
                                     cwd=home, env=fuzz.sandbox_env(home), timeout=240)
                said = run.stderr.decode("latin-1")
                with self.subTest(script=script):
                    if headline is None:
                        self.assertEqual((run.returncode, said), (0, ""))
                    else:
                        self.assertEqual(run.returncode, fuzz.FAILURE_PASSED, said)
                        self.assertIn("zemlo_fuzz: %s: " % headline, said)
                        self.assertIn(where, said)


if __name__ == "__main__":
    DRIVER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
