#!/usr/bin/env python3
"""The fuzz harness finds what a driver reports, names the right input,
starts the driver again after it, and fails the run: checked against
stub_driver.py, whose inputs say how they end."""
import contextlib
import io
import os
import sys
import tempfile
import unittest
import unittest.mock

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fuzz  # noqa: E402

STUB = os.path.join(HERE, "stub_driver.py")
# The harness looks for leaks as often as the driver does; here both look
# every tenth input, so that a stretch that leaked is replayed in few runs.
LEAK_CHECK_EVERY = 10


def stub_driver(folder):
    """The stand-in as a program of its own, started by this interpreter
    without its site packages: the harness starts it again after every
    ending and once for every input of a stretch that leaked, and each start
    should cost little however busy the machine."""
    path = os.path.join(folder, "stub-driver")
    with open(path, "w") as f:
        f.write("#!/bin/sh\nSTUB_LEAK_CHECK_EVERY=%d exec '%s' -S '%s' \"$@\"\n"
                % (LEAK_CHECK_EVERY, sys.executable, STUB))
    os.chmod(path, 0o755)
    return path


def inputs(folder, texts):
    paths = []
    for k, (routine, text) in enumerate(texts):
        path = os.path.join(folder, "%03d" % k)
        with open(path, "wb") as f:
            f.write(bytes([routine]) + text.encode())
        paths.append(path)
    return paths


class Harness(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.driver = stub_driver(self.tmp.name)
        self.runner = fuzz.Runner(self.driver, self.tmp.name, [1, 1])
        patch = unittest.mock.patch.object(fuzz, "LEAK_CHECK_EVERY", LEAK_CHECK_EVERY)
        patch.start()
        self.addCleanup(patch.stop)

    def tearDown(self):
        self.tmp.cleanup()

    def test_each_ending_is_found(self):
        texts = [(0, "clean"), (0, "CRASH"), (0, "clean"), (0, "LOOP"), (3, "LOOP"), (1, "FATAL"),
                 (0, "PASSED"), (1, "OVERRUN")]
        texts += [(0, "clean")] * 30 + [(0, "LEAK")] + [(0, "clean")] * 20
        paths = inputs(self.tmp.name, texts)
        self.runner.run_batch("t", paths)
        found = {os.path.basename(p): verdict for p, verdict, _ in self.runner.findings}
        self.assertEqual(found, {"001": "ended by signal 11", "003": "did not end", "004": "did not end",
                                 "005": "ended with status 1", "006": "a failure passed as success",
                                 "007": "ran past its memory limit outside any script",
                                 "038": "leaked memory"})

    def test_failures_that_passed_group_by_command_and_report(self):
        def sig(how):
            return fuzz.signature("a failure passed as success", "zemlo_fuzz: failure passed as success: " + how)
        a = sig("'map' reported \"map: bad 'a' at level 0\"; 'map' returned 0; the script went on to 'puts'")
        b = sig("'map' reported \"map: bad 'b' at level 3\"; 'map' returned 0; the script ended with 0")
        c = sig("'mid' reported \"mid: bad 'a' at level 0\"; 'mid' returned 0; the script ended with 0")
        self.assertEqual(a, b)
        self.assertNotEqual(a, c)

    def test_corpus_inputs_must_end(self):
        paths = inputs(self.tmp.name, [(0, "LOOP"), (0, "clean")])
        self.runner.run_batch("c", paths, must_end=True)
        self.assertEqual([os.path.basename(p) for p, _, _ in self.runner.findings], ["000"])

    def test_a_finding_fails_the_run_and_shows_its_input(self):
        corpus = os.path.join(self.tmp.name, "corpus")
        os.makedirs(corpus)
        inputs(corpus, [(0, "clean"), (6, "set a CRASH")])
        out = io.StringIO()
        argv = ["fuzz.py", "--driver", self.driver, "--corpus", corpus, "-n", "0", "-j", "2"]
        with contextlib.redirect_stdout(out), unittest.mock.patch.object(sys, "argv", argv):
            self.assertEqual(fuzz.main(), 1)
        self.assertIn("FINDING: ended by signal 11", out.getvalue())
        self.assertIn("routine 6 (tokens), text 'set a CRASH'", out.getvalue())


if __name__ == "__main__":
    unittest.main(verbosity=2)
