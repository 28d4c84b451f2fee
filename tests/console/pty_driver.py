#!/usr/bin/env python3
"""Runs the console probe in a pseudo-terminal and through plain pipes, and
checks what reaches the terminal (colours, cursor moves, title, code page 437
glyphs), which codes keys arrive as, that the terminal is given back in line
mode, and that the pager neither fails on a tiny console nor waits without one.
usage: pty_driver.py PROBE KEY_PUSHER_LIBRARY"""
import fcntl
import os
import signal
import struct
import subprocess
import sys
import termios
import tty
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pty_support  # noqa: E402

PROBE = None
PUSHER = None
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
PATIENCE = pty_support.PATIENCE  # a wait for the probe gives up after this long


class Terminal(pty_support.PtyProgram):
    """The probe on a pseudo-terminal; with separate_input its keyboard is a
    second terminal, whose input can be ended while the screen is still read."""

    name = "probe"

    def __init__(self, args, rows=24, cols=80, separate_input=False, typed_ahead=b""):
        self.typed_ahead = typed_ahead
        self.keyboard = keyboard_slave = None
        if separate_input:
            self.keyboard, keyboard_slave = os.openpty()
        super().__init__([PROBE] + args, ENV, rows=rows, cols=cols, keep_slave=True, stdin=keyboard_slave,
                         patience=PATIENCE)
        if separate_input:
            os.close(keyboard_slave)

    def prepare(self, slave):
        if self.typed_ahead:
            # Bytes waiting before the probe starts, as a terminal's answer that
            # is already there when asked for: no race with a reply window.
            tty.setraw(slave)
            os.write(self.master, self.typed_ahead)


def piped(args, timeout=PATIENCE):
    r = subprocess.run([PROBE] + args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env=ENV, timeout=timeout)
    return r.returncode, r.stdout


class Drawing(unittest.TestCase):
    def test_terminal_sees_colours_cursor_and_title(self):
        t = Terminal(["draw"], rows=10, cols=40)
        self.assertEqual(t.finish(), 0)
        out = t.out
        t.close()
        for seq in [b"\x1b]0;Probe Title\x07", b"\x1b[H\x1b[2J", b"\x1b[0;93;44mHi",
                    b"\x1b[3;5H", "X\u2554\u2550\u2557".encode(), b"\x1b[?25l", b"\x1b[?25h",
                    b"at 1,4"]:
            self.assertIn(seq, out)
        self.assertTrue(out.endswith(b"\x1b[0m\x1b[?25h"), out[-40:])
        self.assertLess(out.index(b"Hi"), out.index(b"\x1b[3;5H"))

    def test_starts_at_the_terminal_cursor(self):
        t = Terminal(["where"], typed_ahead=b"\x1b[5;3R")
        self.assertEqual(t.finish(), 0)
        self.assertIn(b"\x1b[6n", t.out)
        self.assertIn(b"at 3,5", t.out)
        t.close()

    def test_follows_a_resized_terminal(self):
        t = Terminal(["size"], rows=10, cols=40)
        t.expect(b"size 40x10")
        fcntl.ioctl(t.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 12, 50, 0, 0))
        t.proc.send_signal(signal.SIGWINCH)
        t.send(b"x")
        t.expect(b"size 50x12")
        t.send(b"q")
        self.assertEqual(t.finish(), 0)
        t.close()

    def test_pipe_carries_the_bytes_alone(self):
        code, out = piped(["draw"])
        self.assertEqual(code, 0)
        self.assertEqual(out, b"HiX\xc9\xcd\xbb\r\nat 1,4\r\n")


class Keys(unittest.TestCase):
    CASES = [
        (b"\x1b[A", [224, 72]), (b"\x1b[B", [224, 80]), (b"\x1b[D", [224, 75]),
        (b"\x1b[C", [224, 77]), (b"\x1b[H", [224, 71]), (b"\x1b[F", [224, 79]),
        (b"\x1bOA", [224, 72]), (b"\x1b[1~", [224, 71]), (b"\x1b[4~", [224, 79]),
        (b"\x1b[5~", [224, 73]), (b"\x1b[6~", [224, 81]), (b"\x1b[3~", [224, 83]),
        (b"\x1b[1;5C", [224, 77]), (b"\x1bOP", [0, 59]), (b"\x1bOS", [0, 62]),
        (b"\x1b[15~", [0, 63]), (b"\x1b[21~", [0, 68]), (b"\x1b", [27]),
        (b"\x7f", [8]), (b"\r", [13]), (b"a", [97]), ("\u00e9".encode(), [130]),
        ("\u2592".encode(), [177]),
    ]

    def test_key_codes(self):
        t = Terminal(["keys"])
        t.expect(b"ready")
        seen = b""
        # Each key goes once the one before has been read: a lone Esc stays
        # apart from what follows however slowly the probe runs.
        for data, codes in self.CASES:
            t.send(data)
            seen += "".join("<%d>" % c for c in codes).encode()
            t.expect(seen)
        t.send(b"q")
        self.assertEqual(t.finish(), 0)
        self.assertIn(seen + b"<113>", t.out)
        self.assertTrue(t.line_mode(), "line mode restored at exit")
        t.close()

    def test_stdio_line_after_a_key(self):
        t = Terminal(["line"])
        t.expect(b"key?")
        t.send(b"k")
        t.expect(b"<107> line?")
        t.send(b"some text\r")
        t.expect(b"line [some text]")
        self.assertEqual(t.finish(), 0)
        self.assertIn(b"some text\r\n", t.out, "the typed line was echoed")
        t.close()

    def test_signal_restores_line_mode(self):
        t = Terminal(["keys"])
        t.expect(b"ready")
        t.send(b"a")
        t.expect(b"<97>")
        self.assertFalse(t.line_mode())
        t.proc.send_signal(signal.SIGTERM)
        t.finish()
        self.assertEqual(t.proc.returncode, -signal.SIGTERM)
        self.assertTrue(t.line_mode(), "line mode restored after a signal")
        t.close()

    def test_end_of_input_gives_esc(self):
        t = Terminal(["wait"], separate_input=True)
        t.expect(b"Press a key")
        t.pump(0.3)
        self.assertIsNone(t.proc.poll(), "waits while the keyboard is there")
        os.close(t.keyboard)  # the keyboard goes away
        self.assertEqual(t.finish(), 0)
        self.assertIn(b"got 27", t.out)
        t.close()

    def test_loaded_library_pushes_keys(self):
        code, out = piped(["plugin", PUSHER])
        self.assertEqual(code, 0)
        self.assertEqual(out, b"<224><72><113>\r\n")

    def test_no_terminal_gives_esc_without_waiting_for_a_key(self):
        # With no terminal a wait for a key that never comes would only end
        # at the run's time-out (piped raises then).
        code, out = piped(["wait"])
        self.assertEqual(code, 0)
        self.assertEqual(out, b"Press a key\r\ngot 27\r\n")


class Pager(unittest.TestCase):
    def test_pages_on_a_small_console(self):
        t = Terminal(["pager", "10"], rows=5, cols=40)
        t.expect(b"-- More")
        self.assertIn(b"line 3", t.out)
        self.assertNotIn(b"line 4", t.out)
        t.send(b"\x1b[6~")
        t.expect(b"line 6")
        self.assertNotIn(b"line 7", t.out)
        t.send(b"\x1b[F")  # End: the last, partial page
        t.expect(b"line 10")
        t.expect(b"-- End - ESC to Close --")
        t.send(b"\x1b")
        self.assertEqual(t.finish(), 0)
        self.assertIn(b"pager 27", t.out)
        t.close()

    def test_console_of_two_rows_pages_line_by_line(self):
        t = Terminal(["pager", "3"], rows=2, cols=40)
        t.expect(b"line 2")
        t.expect(b"-- More")
        self.assertNotIn(b"line 3", t.out)
        t.send(b"x")
        t.expect(b"line 3")
        t.send(b"x")  # one line a page: a prompt after every line
        t.expect(b"-- End")
        t.send(b"\x1b")
        self.assertEqual(t.finish(), 0)
        self.assertIn(b"pager 27", t.out)
        t.close()

    def test_without_terminal_ends_at_first_prompt(self):
        code, out = piped(["pager", "30"])
        self.assertEqual(code, 0)
        self.assertNotIn(b"\x1b", out)
        self.assertIn(b"line 22\r\n-- More", out)
        self.assertNotIn(b"line 23", out)
        self.assertTrue(out.endswith(b"pager 27\r\n"), out[-80:])


if __name__ == "__main__":
    PROBE = sys.argv.pop(1)
    PUSHER = sys.argv.pop(1)
    unittest.main(verbosity=2)
