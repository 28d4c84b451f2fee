#!/usr/bin/env python3
"""Runs the runner without a script, so that it starts the interactive command
loop, in a pseudo-terminal and through pipes: prompts, code lines, the
terminal's own line editing, the console title, `exit`, and the end of input,
which must end the loop at every level instead of prompting for ever.
usage: loop_terminal.py ZEMLO"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pty_support  # noqa: E402

ZEMLO = None
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", USER="alice", LOGNAME="alice")
ENV.pop("COMSPEC", None)
# The console title that the loop sets after each prompt, just before it reads
# the line: once it is there, what is typed is read as that prompt's line.
READY = b" - <No file>\x07"
PATIENCE = pty_support.PATIENCE


class Loop(pty_support.PtyProgram):
    """The loop on a pseudo-terminal of 24 rows, in a folder of its own."""

    name = "the loop"

    def __init__(self):
        self.dir = tempfile.mkdtemp()
        super().__init__([ZEMLO], ENV, cwd=self.dir, controlling=True, keep_slave=True)
        self.lines = 0

    def type(self, line, expect_after):
        """Types a line at the next prompt and waits until the output holds
        expect_after once more."""
        if not self.wait_for(READY, self.lines + 1):
            raise AssertionError("no prompt for %r in %r" % (line, self.out[-800:]))
        self.lines += 1
        before = self.out.count(expect_after)
        self.send(line)
        if not self.wait_for(expect_after, before + 1):
            raise AssertionError("%r not seen after %r in %r" % (expect_after, line, self.out[-800:]))

    def close(self):
        super().close()
        shutil.rmtree(self.dir, ignore_errors=True)


def piped(data, timeout=PATIENCE):
    r = subprocess.run([ZEMLO], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       env=ENV, timeout=timeout, cwd=tempfile.gettempdir())
    return r.returncode, r.stdout


class Terminal(unittest.TestCase):
    def test_lines_codes_title_and_end_of_input(self):
        t = Loop()
        t.expect(b"alice@ 0> \x1b]0;Zemlo ")
        t.expect(READY)
        t.type(b"set x 5\r", b"[0:ok]")
        # The terminal edits the line: what reaches the loop is the line as corrected.
        t.type(b"puts wrongly\x7f\x7f\x7f\x7f\x7f\x7f\x7fright\r", b"[0:ok]")
        # The terminal turns each line feed into CR LF of its own.
        self.assertIn(b"right\r\nright\r\r\n[0:ok]", t.out)
        t.type(b"set nosuch\r", b"[1:error]")
        self.assertIn(b"set: Variable 'nosuch' not found at level 0 in root", t.out)
        t.type(b"\r", b"[1:error]")
        t.type(b"\x04", b"\r\n")  # end of input at an empty prompt
        self.assertEqual(t.finish(), 0)
        self.assertTrue(t.line_mode(), "the terminal is left in line mode")
        self.assertEqual(t.out.count(b"alice@ "), 5)
        t.close()

    def test_exit_gives_its_value(self):
        t = Loop()
        t.expect(b"> ")
        os.write(t.master, b"exit 3\r")
        self.assertEqual(t.finish(), 3)
        t.close()

    def test_a_child_interpreter_runs_a_loop_of_its_own(self):
        t = Loop()
        t.expect(b"alice@ 0> ")
        t.type(b"set x 1; set y 2\r", b"alice@ 2> ")
        t.type(b"interp\r", b"alice@ 0> ")  # the child's own counter
        t.type(b"puts [is_command cli]\r", b"[0:ok]")
        t.type(b"\x04", b"[0:ok]")  # the child ends; the parent shows interp's code
        t.type(b"puts back\r", b"back\r\r\n[0:ok]\r\r\nalice@ 4> ")
        os.write(t.master, b"exit\r")
        self.assertEqual(t.finish(), 0)
        t.close()

    def test_a_sourced_file_names_the_title(self):
        t = Loop()
        path = os.path.join(os.path.realpath(t.dir), "s.zem")
        with open(path, "w") as f:
            f.write("puts sourced\n")
        t.type(b"source s.zem\r", b"[0:ok]")
        # From the next prompt on the title ends in the file's full path.
        t.expect(b" - " + path.encode() + b"\x07")
        os.write(t.master, b"puts [string equal [info script] [normal_path s.zem]]\r")
        t.expect(b"1\r\r\n[0:ok]")
        os.write(t.master, b"exit\r")
        self.assertEqual(t.finish(), 0)
        t.close()


class Pipes(unittest.TestCase):
    def test_lines_from_a_pipe(self):
        code, out = piped(b"puts hi\nexit 4\nputs never\n")
        self.assertEqual(code, 4)
        self.assertEqual(out, b"alice@ 0> hi\r\n[0:ok]\r\nalice@ 1> ")

    def test_no_input_ends_at_once(self):
        code, out = piped(b"")
        self.assertEqual(code, 0)
        self.assertEqual(out, b"alice@ 0> \r\n")

    def test_end_of_input_ends_every_level(self):
        code, out = piped(b"prompt {$k$g}\ncli\nputs inner")
        self.assertEqual(code, 0)
        self.assertEqual(out, b"alice@ 0> [0:ok]\r\n1> 2> inner\r\n[0:ok]\r\n3> \r\n[0:ok]\r\n3> \r\n")

    def test_long_line_is_cut_not_split(self):
        code, out = piped(b"puts " + b"x" * 5000 + b"\nputs next\n")
        self.assertEqual(code, 0)
        self.assertEqual(out, b"alice@ 0> " + b"x" * 4091 + b"\r\n[0:ok]\r\nalice@ 1> next\r\n[0:ok]\r\nalice@ 2> \r\n")


if __name__ == "__main__":
    ZEMLO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
