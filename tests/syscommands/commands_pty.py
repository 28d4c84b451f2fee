#!/usr/bin/env python3
"""Runs scripts through the runner in a pseudo-terminal and checks what the
key, pause, input and help commands do with typed keys, that the terminal's
interrupt key ends a child but not the script, and that an interactive shell
hands the terminal back. As root it also runs elevate as an ordinary user
against a stand-in for sudo, to see the arguments the elevated copy gets.
usage: commands_pty.py ZEMLO"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pty_support  # noqa: E402

ZEMLO = None
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
ENV.pop("COMSPEC", None)
PATIENCE = pty_support.PATIENCE


def descendants(pid):
    """The (pid, command name) of every process below pid."""
    parent_of = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        parent_of[int(entry)] = (int(stat[stat.rindex(")") + 2:].split()[1]), name)
    found, level = [], [pid]
    while level:
        level = [child for child, (parent, _) in parent_of.items() if parent in level]
        found += [(child, parent_of[child][1]) for child in level]
    return found


class Run(pty_support.PtyProgram):
    """The runner with one script on a pseudo-terminal of 24 rows."""

    name = "the script"

    def __init__(self, script, files=None, rows=24, cols=80):
        self.dir = tempfile.mkdtemp()
        for name, text in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text.encode("latin-1"))
        path = os.path.join(self.dir, "case.zem")
        with open(path, "wb") as f:
            f.write(script.encode("latin-1"))
        super().__init__([ZEMLO, path], ENV, cwd=self.dir, rows=rows, cols=cols, controlling=True)

    def expect(self, needle, timeout=None):
        # A little more is read after the text, for the checks that follow.
        self.wait_for(needle, 1, timeout)
        self.pump(0.05)
        super().expect(needle, 0)

    def send(self, data, pause=0.2):
        os.write(self.master, data)
        self.pump(pause)

    def send_keys(self, data):
        """Types keys once the script waits for keys: the terminal then gives
        them one by one without echo; typed earlier, they would be echoed and
        edited by the terminal as a line."""
        self.wait_reading_keys()
        self.send(data, pause=0)

    def finish(self, timeout=None):
        try:
            return super().finish(timeout)
        finally:
            self.close()
            shutil.rmtree(self.dir, ignore_errors=True)


class Keys(unittest.TestCase):
    def test_key_codes_from_the_terminal(self):
        r = Run('puts "idle [inkey]"\nputs ready\n'
                'for {set i 0} {< $i 6} {incr i} {puts "<[getkey -integer]>"}\n'
                'puts done\n')
        r.expect(b"idle 0")
        r.expect(b"ready")
        seen = b""
        # Each key goes once the one before has been read: a lone Esc stays
        # apart from the key after it however slowly the script runs.
        for keys, codes in ((b"\x1b", [27]), (b"\x1b[A", [224, 72]), (b"a", [97]), (b"\x1bOP", [0, 59])):
            r.send(keys, pause=0)
            seen += b"".join(b"<%d>\r\r\n" % c for c in codes)   # the terminal adds a CR
            r.expect(seen)
        r.expect(b"done")
        self.assertEqual(r.finish(), 0)

    def test_keys_typed_while_the_cursor_is_asked_for(self):
        # At start the program asks the terminal where its cursor stands; keys
        # typed before the answer are still whole keys, not Esc and letters.
        r = Run('puts "<[getkey -integer]> <[getkey -integer]> <[getkey -integer]> <[getkey -integer]> [getkey]"\n')
        r.wait_for(b"\x1b[6n")
        r.send(b"\x1b[A\x1bOPq\x1b[5;1R", pause=0)
        r.expect(b"<224> <72> <0> <59> q")
        self.assertEqual(r.finish(), 0)

    def test_pause_waits_for_a_key_and_q_leaves_it(self):
        r = Run('pause\nputs "after pause"\npause -q\nputs "left [inkey]"\n'
                'puts "waited [waitkey 600000]"\n')
        r.expect(b"Press a key...")
        r.pump(0.4)
        self.assertNotIn(b"after pause", r.out, "pause waits while the keyboard is there")
        r.send_keys(b"x")
        r.expect(b"after pause")
        r.send_keys(b"z")
        r.expect(b"left 122")
        r.send_keys(b"w")
        r.expect(b"waited 119")
        self.assertEqual(r.finish(), 0)

    def test_input_edits_the_field(self):
        r = Run('puts start\nset t [input 10 abc -var k -crlf]\nputs "typed <$t> $k"\n'
                'set t [input 6 -password]\nputs "secret <$t>"\n')
        r.expect(b"start")
        r.expect(b"abc")
        r.send_keys(b"\x7fde\r")
        r.expect(b"typed <abde> 13")
        r.send_keys(b"pw\r")
        r.expect(b"secret <pw>")
        self.assertIn(b"**", r.out, "a password shows as stars")
        self.assertNotIn(b"pw\x1b", r.out)
        self.assertEqual(r.finish(), 0)


HELP = ".long\r\n" + "".join("line %02d of the topic\r\n" % i for i in range(1, 41)) + "..end\r\n"


class Help(unittest.TestCase):
    def test_topic_pages_and_esc_stops(self):
        r = Run("help long\nputs done\n", files={"zemlo.man": HELP})
        r.expect(b"-- more --")
        self.assertIn(b"line 22", r.out)
        self.assertNotIn(b"line 23", r.out)
        r.send_keys(b" ")
        r.expect(b"line 40")
        r.send(b"\x1b")
        r.expect(b"done")
        self.assertEqual(r.finish(), 0)

    def test_esc_at_the_prompt_ends_the_topic(self):
        r = Run("help long\nputs done\n", files={"zemlo.man": HELP})
        r.expect(b"-- more --")
        r.send_keys(b"\x1b")
        r.expect(b"done")
        self.assertNotIn(b"line 23", r.out)
        self.assertEqual(r.finish(), 0)


class Children(unittest.TestCase):
    def test_interrupt_ends_the_child_not_the_script(self):
        r = Run('puts started\nputs "code [exec sleep 600]"\nputs "still here"\n')
        r.expect(b"started")
        # The interrupt goes once the child runs, not at a guess.
        end = time.time() + PATIENCE
        while not any(name == "sleep" for _, name in descendants(r.proc.pid)) and time.time() < end:
            r.pump(0.05)
        r.send(b"\x03")
        r.expect(b"code 130")
        r.expect(b"still here")
        self.assertEqual(r.finish(), 0)

    def test_interactive_shell_hands_the_terminal_back(self):
        r = Run('puts "shell [shell]"\nputs "back [getkey]"\n')
        r.expect(b"Type EXIT to exit the shell and return to Zemlo")
        r.send(b"echo inner$((40+2))\r", pause=0.5)
        r.expect(b"inner42")
        r.send(b"exit\r")
        r.expect(b"shell 0")
        r.send(b"k")
        r.expect(b"back k")
        self.assertEqual(r.finish(), 0)


NOBODY = None
try:
    NOBODY = pwd.getpwnam("nobody")
except KeyError:
    pass


@unittest.skipUnless(os.geteuid() == 0 and NOBODY, "needs root to run as another user")
class Elevation(unittest.TestCase):
    def run_as_nobody(self, script, path, files=None):
        work = tempfile.mkdtemp()
        os.chmod(work, 0o777)
        for name, text in dict(files or {}, **{"case.zem": script}).items():
            with open(os.path.join(work, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(work, name), 0o644)
        case = os.path.join(work, "case.zem")

        def drop():
            os.setgroups([])
            os.setgid(NOBODY.pw_gid)
            os.setuid(NOBODY.pw_uid)

        env = dict(ENV, PATH=path.replace("WORK", work), HOME=work)
        run = subprocess.run([ZEMLO, case], cwd=work, env=env, preexec_fn=drop, capture_output=True,
                             timeout=PATIENCE, stdin=subprocess.DEVNULL)
        return work, run

    # The arguments a stand-in for sudo is handed when the script runs as nobody.
    def elevated_args(self, script, files=None):
        launcher = ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$HOME/args.tmp\"\n"
                    "mv \"$HOME/args.tmp\" \"$HOME/args\"\n")
        work = tempfile.mkdtemp()
        os.chmod(work, 0o755)
        fake = os.path.join(work, "sudo")
        with open(fake, "w") as f:
            f.write(launcher)
        os.chmod(fake, 0o755)
        home, run = None, None
        try:
            home, run = self.run_as_nobody(script, work + ":/usr/bin:/bin", files)
            args = os.path.join(home, "args")
            end = time.time() + PATIENCE
            while not os.path.exists(args) and time.time() < end:
                time.sleep(0.05)
            with open(args) as f:
                return run, f.read().split("\n")[:-1]
        finally:
            shutil.rmtree(work, ignore_errors=True)
            if home:
                shutil.rmtree(home, ignore_errors=True)

    def test_elevate_passes_each_word_as_an_argument(self):
        script = ('puts "[is_elevated][is_admin]"\n'
                  'puts [elevate {a b} {} {c"d"e} {x;y} {$(id)}]\n')
        run, got = self.elevated_args(script)
        self.assertEqual(run.stdout, b"00\r\n1\r\n", run.stderr)
        self.assertEqual(got, [os.path.realpath(ZEMLO), "a b", 'c"d"e', "x;y", "$(id)"])

    def test_elevate_without_words_hands_over_the_loaded_script(self):
        run, got = self.elevated_args("load prog -quiet\nputs [elevate]\n", {"prog.tcl": "puts hi\n"})
        self.assertEqual(run.stdout, b"1\r\n", run.stderr)
        self.assertEqual(got, [os.path.realpath(ZEMLO), "prog.tcl"])

    def test_elevate_without_a_launcher(self):
        home, run = self.run_as_nobody("puts [elevate x]\n", "WORK")
        shutil.rmtree(home, ignore_errors=True)
        self.assertEqual(run.stdout, b"0\r\n", run.stderr)


if __name__ == "__main__":
    ZEMLO = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
